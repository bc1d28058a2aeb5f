/*
 * Lists the formulas, and on choosing one turns it and a number of sets into shipment lines for a
 * target bill. The constructor builds the grid and loads it once; the button and a row activation
 * both run choose, and the dialog closes only when that returns true. SelectFormulaForShipment
 * wraps the whole course for a caller: it sets the target, runs the dialog modally and reports
 * whether lines came out of it.
 */
#include "client/shell/pickers/formulapicker.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/production/formulas.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

QList<GridColumn> formulaGridColumns()
{
    GridColumn product = column(u"GoodsName"_s, u"生产商品"_s, 150);
    product.keepCaption = true; // the product, whatever the catalogue calls its name field
    return {column(u"FormulaName"_s, u"配方名称"_s, 160), product,
            column(u"GoodsCode"_s, u"商品编码"_s, 100),   column(u"Spec"_s, u"商品规格"_s, 90),
            column(u"Model"_s, u"商品型号"_s, 90),        dateColumn(u"AddDate"_s, u"添加日期"_s, 90),
            column(u"Remark"_s, u"备注"_s, 180),
            GridColumn{u"FormulaID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}};
}

FormulaPicker::FormulaPicker(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(u"Fm_FormulaList"_s);
    setWindowTitle(u"选择配方"_s);

    m_model = new QSqlQueryModel(this);
    m_grid = new DataGrid(this);
    m_grid->setColumns(formulaGridColumns());
    m_grid->setSourceModel(m_model);
    m_grid->setFooterVisible(false);
    // The name under which the grid keeps its layout, built from the object name, so that name has
    // to be set before this point. The columns and the layout name both come before restoreLayout,
    // which works on them.
    m_grid->setLayoutName(AppState::layoutFolder() + objectName() + u"MainCfg.Ini"_s);
    m_grid->restoreLayout();

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"出库套数"_s, this));
    m_sets = new QSpinBox(this);
    m_sets->setRange(1, 100000);
    m_sets->setValue(1);
    bottom->addWidget(m_sets);
    bottom->addStretch(1);
    auto *chooseButton = new QPushButton(u"选择(&S)"_s, this);
    auto *quit = new QPushButton(u"退出(&X)"_s, this);
    // Push buttons in a dialog are auto-default, so Enter in the sets box would press one of them
    // and close the picker.
    chooseButton->setAutoDefault(false);
    quit->setAutoDefault(false);
    bottom->addWidget(chooseButton);
    bottom->addWidget(quit);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_grid, 1);
    outer->addLayout(bottom);

    connect(chooseButton, &QPushButton::clicked, this, [this] {
        if (choose())
            accept();
    });
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (choose())
            accept();
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    resize(960, 480);
    reload();
}

void FormulaPicker::reload()
{
    try {
        m_model->setQuery(runBound(Database::connection(), Formulas::FormulaList + u" Order By A.FormulaID"_s));
        // QSqlQueryModel reads large results in blocks of 256 rows where the driver can't report
        // the size, and rowCount covers only what has been read. Reading on to the end lets
        // selectFormula find a formula far down the list.
        while (m_model->canFetchMore())
            m_model->fetchMore();
        m_grid->refreshFooter();
        // Makes the first formula current, so that choose has something to take before the user
        // clicks a row.
        if (m_model->rowCount() > 0)
            m_grid->view()->setCurrentIndex(m_grid->gridModel()->index(0, 0));
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

int FormulaPicker::currentFormulaId() const
{
    // An empty list gives 0, which choose takes to mean that there is no formula.
    if (m_model->rowCount() == 0)
        return 0;
    return m_grid->currentValue(u"FormulaID"_s).toInt();
}

// Searches the grid's own model, since the view's current index must belong to that model. When no
// row has the id, the current row stays as it was.
bool FormulaPicker::selectFormula(int formulaId)
{
    GridModel *g = m_grid->gridModel();
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, u"FormulaID"_s).toInt() == formulaId) {
            m_grid->view()->setCurrentIndex(g->index(r, 0));
            return true;
        }
    return false;
}

bool FormulaPicker::choose()
{
    // Cleared first, so that after a failed attempt chosenLines does not still return the lines of
    // an earlier one.
    m_chosen.clear();
    const int formulaId = currentFormulaId();
    if (formulaId == 0)
        return true; // nothing to take; the picker closes all the same
    const int sets = m_sets->value();
    QList<QVariantMap> lines;
    // Computing and appending run inside one action, so a failure in either counts as a failure of
    // the choice. The lines are collected in a local list and reach m_chosen only after success.
    // Without a target they are just computed and kept for chosenLines.
    const auto outcome = DataAction::run(this, {}, [&] {
        const QSqlDatabase db = Database::connection();
        lines = Formulas::shipmentLines(db, formulaId, sets);
        // A saved bill stores the lines at once, in one transaction, and a posted one refuses them.
        if (m_target)
            m_target->appendLines(db, lines);
    });
    if (!DataAction::succeeded(outcome))
        return false;
    m_chosen = lines;
    return true;
}

bool SelectFormulaForShipment(BillLineModel *lines, QWidget *parent)
{
    FormulaPicker picker(parent);
    picker.setTarget(lines);
    // Accepted alone is not enough: choose also lets the dialog close when there was no formula,
    // and then the list is empty.
    return picker.exec() == QDialog::Accepted && !picker.chosenLines().isEmpty();
}
