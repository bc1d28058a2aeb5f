#pragma once

#include "server/core/dbconfig.h"
#include "server/core/serversettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The database login the broker hands out. "测试连接(&T)" opens the database with the
// typed values, exactly as a client would receive them; "确定(&O)" writes them.
class DbConfigDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DbConfigDialog(const ServerSettings &settings, QWidget *parent = nullptr);

    DbConfig values() const;
    void setValues(const DbConfig &config);

    // Runs the test and shows its result; returns whether the database opened.
    bool testConnection();
    void accept() override;

private:
    void updateForDriver();
    void updateLengthWarning();
    QString problemText() const; // empty when the values fit a reply

    ServerSettings m_settings;
    QComboBox *m_driver;
    QLineEdit *m_server;
    QLineEdit *m_port;
    QLineEdit *m_name;
    QToolButton *m_browse;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_warning;
    QPushButton *m_test;
};
