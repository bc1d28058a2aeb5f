#include "client/shell/helpers/combowidth.h"

#include "common/gbk.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

void FitComboDropDownWidth(QComboBox *combo)
{
    if (!combo)
        return;
    // Counted in GBK bytes: a Chinese character is about as wide as two "0".
    qsizetype longest = 0;
    for (int i = 0; i < combo->count(); ++i)
        longest = qMax(longest, Gbk::encode(combo->itemText(i)).size());
    const int zero = QFontMetrics(combo->font()).horizontalAdvance(QLatin1Char('0'));
    combo->view()->setMinimumWidth(int(longest) * zero + 25);
}
