// Shows the formula windows over a small SQLite database and saves each as a PNG into the
// folder given.
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/production/formulas.h"
#include "client/formulas/fm_formulalistview.h"
#include "client/formulas/fm_goodsrequirebudget.h"
#include "client/formulas/fm_produceformuladetailedit.h"
#include "client/formulas/fm_u_produceformulaedit.h"
#include "client/formulas/formulawindow.h"
#include "client/shell/pickers/formulapicker.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/engine/reportrequests.h"
#include "tests/support/screenshots.h"

#include <QImage>
#include <QPainter>

#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

namespace {

QSqlDatabase db() { return Database::connection(); }

int storage(const QString &name)
{
    return insertReturningKey(db(), u"Insert Into StorageInfo (StorageName) Values (:n)"_s, u"StorageID"_s,
                              {{u":n"_s, name}});
}

// Type and unit are fixed at key 1, so main() has to insert one of each before the first call. The
// model is derived from the code, for example YL001-A.
int goods(const QString &name, const QString &code, const QString &spec, double sale)
{
    return insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, GoodsTypeID, GoodsUnitID, "
                                    "SalePrice, IsValid) Values (:n, :c, :s, :m, 1, 1, :p, 1)"_s,
                              u"GoodsID"_s,
                              {{u":n"_s, name}, {u":c"_s, code}, {u":s"_s, spec}, {u":m"_s, code + u"-A"_s}, {u":p"_s, sale}});
}

// The received and the remaining amount are equal: nothing has been taken from the batch yet.
void batch(int goodsId, int storageId, double amount)
{
    runBound(db(), u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, AddDate) "
                   "Values (:g, :s, :a, :a2, 5, '2026-03-01 00:00:00.000')"_s,
             {{u":g"_s, goodsId}, {u":s"_s, storageId}, {u":a"_s, amount}, {u":a2"_s, amount}});
}

// The formula is saved before its lines because they need its key. Lines are stored one by one in
// the order given. Returns the formula's key.
int formula(const QString &name, int product, const QString &remark,
            const QList<std::tuple<int, double, double, QString>> &lines)
{
    Formulas::Formula f = Formulas::newFormula(QDate(2026, 3, 2));
    f.formulaName = name;
    f.goodsId = product;
    f.remark = remark;
    const int id = Formulas::saveFormula(db(), f);
    for (const auto &[material, amount, percent, lineRemark] : lines) {
        Formulas::Line l = Formulas::newLine(id);
        l.goodsId = material;
        l.amount = amount;
        l.percentage = percent;
        l.remark = lineRemark;
        Formulas::saveLine(db(), l);
    }
    return id;
}

} // namespace

// Fills the database first and opens the windows afterwards, since they show what is stored when
// they are built. The later windows take the formula window as parent and depend on the row
// selected in it.
int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/formulas-shots"_s);
    if (!session.openDatabase())
        return 1;
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;

    // The first rows of two empty tables, so they get the key 1 that goods() refers to.
    runBound(db(), u"Insert Into GoodsType (GoodsTypeName) Values ('食品原料')"_s);
    runBound(db(), u"Insert Into GoodsUnit (GoodsUnitName) Values ('公斤')"_s);
    const int main = storage(u"原料仓"_s), second = storage(u"成品仓"_s);
    const int bun = goods(u"奶香馒头"_s, u"CP001"_s, u"80克"_s, 1.5);
    const int bread = goods(u"全麦面包"_s, u"CP002"_s, u"400克"_s, 12);
    const int flour = goods(u"高筋面粉"_s, u"YL001"_s, u"25公斤"_s, 4.2);
    const int sugar = goods(u"白砂糖"_s, u"YL002"_s, u"1公斤"_s, 6.8);
    const int yeast = goods(u"干酵母"_s, u"YL003"_s, u"500克"_s, 38);
    const int milk = goods(u"全脂奶粉"_s, u"YL004"_s, u"25公斤"_s, 45);
    const int wheat = goods(u"全麦粉"_s, u"YL005"_s, u"25公斤"_s, 5.6);
    // Stock is uneven on purpose: flour lies in two storages, sugar and milk powder run low, and
    // yeast has no batch at all, so the pictures show both covered and short materials.
    batch(flour, main, 300);
    batch(flour, second, 20);
    batch(sugar, main, 12);
    batch(milk, main, 4);
    batch(wheat, main, 80);
    const int bunFormula = formula(u"奶香馒头标准配方"_s, bun, u"每百个用量"_s,
                                   {{flour, 2.5, 78, u"主料"_s}, {sugar, 0.2, 6, {}}, {yeast, 0.03, 1, u"冬季加量"_s},
                                    {milk, 0.15, 5, {}}});
    formula(u"全麦面包配方"_s, bread, {}, {{wheat, 0.3, 70, u"主料"_s}, {flour, 0.1, 23, {}}, {yeast, 0.005, 1, {}}});

    FormulaWindow window;
    window.resize(1100, 600);
    // There are two formulas in the list. Selecting this one also decides which detail line the
    // line editor below opens.
    window.selectKey(bunFormula);
    shoot(&window, u"formula-window.png"_s);

    Fm_U_ProduceFormulaEdit editor(bunFormula, &window);
    shoot(&editor, u"formula-editor.png"_s);
    Fm_ProduceFormulaDetailEdit lineEditor(bunFormula, window.currentDetailKey(), &window);
    shoot(&lineEditor, u"formula-line-editor.png"_s);

    Fm_GoodsRequireBudget budget(bunFormula, bun, u"奶香馒头"_s, u"CP001"_s, &window);
    // For 100 units the formula needs 250 flour against 320 in stock, but 20 sugar against 12, 3
    // yeast against none and 15 milk powder against 4, so one row is covered and three are short.
    budget.quantityBox()->setText(u"100"_s);
    budget.compute();
    shoot(&budget, u"formula-budget.png"_s);

    Fm_FormulaListView viewer(&window);
    viewer.quantityBox()->setText(u"50"_s);
    viewer.compute();
    shoot(&viewer, u"formula-viewer.png"_s);
    // The built-in print of the viewer, page 1, as the preview draws it.
    const auto renderer = ReportPrinting::prepare(db(), viewer.printRequest());
    const double pxPerMm = 4.0;
    // The page size is in millimetres, so an A4 sheet of 210 by 297 would become 840 by 1188
    // pixels.
    QImage page(int(renderer->layout().pageWidth * pxPerMm), int(renderer->layout().pageHeight * pxPerMm),
                QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper colour has to be painted first.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved, as painting must be finished
        // by then.
        QPainter painter(&page);
        renderer->paintPage(painter, 0, pxPerMm);
    }
    page.save(ScreenShots::shotPath(u"formula-viewer-print.png"_s));

    FormulaPicker picker(&window);
    picker.setsBox()->setValue(3);
    shoot(&picker, u"formula-picker.png"_s);
    return 0;
}
