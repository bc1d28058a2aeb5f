#pragma once

#include <QDialog>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// "导出地址本" (Fm_ExportAddress): step one the workbook's name, step two the fields; the
// listed contacts become one row each, in list order.
class Fm_ExportAddress : public QDialog
{
    Q_OBJECT
public:
    // `rows` is the contact list as shown (fields by column name).
    explicit Fm_ExportAddress(const QAbstractItemModel *rows, QWidget *parent = nullptr);

    QLineEdit *fileNameEdit() const { return m_fileName; }
    void setFieldChecked(const QString &column, bool checked);
    void checkAll(bool checked);
    // "下一步"/"完成" and "上一步".
    void next();
    void back();
    int step() const;

private:
    bool finish();

    const QAbstractItemModel *m_rows;
    QStackedWidget *m_steps;
    QLineEdit *m_fileName;
    QList<QCheckBox *> m_fields;
    QPushButton *m_back;
    QPushButton *m_next;
};
