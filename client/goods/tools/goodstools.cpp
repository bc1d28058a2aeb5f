/*
 * Opens the goods tool windows, either as factories registered by command key or through direct
 * calls that return once the user is done. The merge and import dialogs live on the stack, so
 * their result is read after exec() and before they are destroyed, and any end but acceptance
 * gives 0. The unit list is shown without exec() and is waited for in a local event loop instead.
 */
#include "client/goods/tools/goodstools.h"

#include "client/goods/tools/fm_fieldnames.h"
#include "client/goods/tools/fm_goodmapfield.h"
#include "client/goods/tools/fm_goodsunit.h"
#include "client/goods/tools/fm_goodsunite.h"
#include "client/shell/pickers/pickers.h"

#include <QEventLoop>
#include <QFileDialog>

using namespace Qt::Literals::StringLiterals;

WindowRegistrations goodsToolWindows()
{
    // The pickers' quick add opens the unit list through the shell, which cannot see it.
    Pickers::setUnitListOpener(openGoodsUnits);
    return {
        {u"goodsUnits"_s, {WindowKind::Modal, makeWindow<Fm_GoodsUnit>}},
        {u"customFields"_s, {WindowKind::Modal, makeWindow<Fm_CustomField>}},
        {u"goodsFieldNames"_s, {WindowKind::Modal, makeWindow<Fm_GoodFieldCustom>}},
    };
}

int openGoodsMerge(QWidget *parent, int firstGoodsId, int secondGoodsId)
{
    Fm_GoodsUnite window(firstGoodsId, secondGoodsId, parent);
    return window.exec() == QDialog::Accepted ? window.keptGoodsId() : 0;
}

int openGoodsImport(QWidget *parent, int goodsTypeId)
{
    const QString fileName = QFileDialog::getOpenFileName(parent, u"导入(&I)"_s, {},
                                                          u"Excel文件(*.xlsx *.xls)"_s);
    if (fileName.isEmpty())
        return 0;
    return openGoodsImportFile(parent, goodsTypeId, fileName);
}

int openGoodsImportFile(QWidget *parent, int goodsTypeId, const QString &fileName)
{
    Fm_GoodMapField window(goodsTypeId, parent);
    // An unreadable workbook has been reported; the window still opens, with an empty map.
    window.openWorkbook(fileName);
    return window.exec() == QDialog::Accepted ? window.importedCount() : 0;
}

void openGoodsUnits(QWidget *parent)
{
    Fm_GoodsUnit window(parent);
    // The window is a stack object, so Qt must not delete it on closing.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setWindowFlag(Qt::Window, true);
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&window, &ListWindow::closed, &loop, &QEventLoop::quit);
    window.show();
    // A window that closed while being shown has already sent its signal, and quit() on a loop not
    // yet running is lost, so entering the loop then would wait forever.
    if (window.isVisible())
        loop.exec();
}
