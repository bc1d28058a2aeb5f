/*
 * Builds the analysis windows' period boxes; they have no parent until a layout takes them.
 */
#include "client/businessreports/analysisboxes.h"

#include <QComboBox>
#include <QDate>

namespace AnalysisBoxes {

QComboBox *yearBox(int firstYear)
{
    auto *box = new QComboBox;
    const int thisYear = QDate::currentDate().year();
    for (int year = firstYear; year <= thisYear; ++year)
        box->addItem(QString::number(year));
    // From 2003 in 2024 there are 22 entries, so index 21 is chosen.
    box->setCurrentIndex(box->count() - 1);
    return box;
}

QComboBox *monthBox()
{
    auto *box = new QComboBox;
    for (int month = 1; month <= 12; ++month)
        box->addItem(QString::number(month).rightJustified(2, u'0'));
    box->setCurrentIndex(QDate::currentDate().month() - 1);
    return box;
}

void chooseYear(QComboBox *box, int year)
{
    // findText gives -1 for an unlisted year, which leaves the choice unchanged.
    const int index = box->findText(QString::number(year));
    if (index >= 0)
        box->setCurrentIndex(index);
}

}
