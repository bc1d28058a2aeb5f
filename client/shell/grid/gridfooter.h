#pragma once

#include <QHash>
#include <QWidget>

class QTableView;

// One painted row under a grid's columns that follows their widths, order and scrolling.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView *view, QWidget *parent = nullptr);

    void setTexts(const QHash<int, QString> &byColumn, const QHash<int, Qt::Alignment> &alignment);
    QString text(int column) const { return m_texts.value(column); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    QHash<int, QString> m_texts;
    QHash<int, Qt::Alignment> m_alignment;
};
