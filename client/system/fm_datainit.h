#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "数据初始化" (Fm_DataInit): empties the documents, the stock ledger and the journal after
// a warning and a question, offering first to save a copy of the database.
class Fm_DataInit : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_DataInit(QWidget *parent = nullptr);

    QCheckBox *backupBox() const { return m_backup; }
    QLineEdit *backupPathEdit() const { return m_backupPath; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void confirm();
    // False when the copy was wanted and could not be made: then nothing is deleted.
    bool saveBackup();
    void chooseBackupFile();

    QCheckBox *m_backup = nullptr;
    QLineEdit *m_backupPath = nullptr;
    QPushButton *m_browse = nullptr;
    QLabel *m_backupNote = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_confirm = nullptr;
};
