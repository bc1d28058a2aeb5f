/*
 * Edits a report layout held by the canvas, with menus, a field list and a property panel around
 * it. Every change made here follows one order: emit the canvas's aboutToChange, alter the layout,
 * then call layoutEdited(). The constructor's handlers turn that pair of canvas signals into undo
 * steps, comparing whole layouts before and after. In the other direction showProperties() copies
 * the selection into the form, with m_loading set so that filling the widgets is not taken for
 * user input. Nothing reaches storage except through save(), which closing also calls.
 */
#include "client/reports/designer/reporteditor.h"

#include "client/reports/designer/layoutcanvas.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/preview/reportpreview.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Each undo step is a complete ReportLayout. When the list would reach 201 entries, the oldest is
// dropped.
constexpr int UndoLimit = 200;

// Negative positions down to -50 mm are allowed by default; boxes for sizes and margins raise the
// minimum afterwards. One decimal means that setValue() rounds: an x of 12.34 shows as 12.3, and
// the next edit on that page writes 12.3 to the layout.
QDoubleSpinBox *mmBox(QWidget *parent, double max = 1000)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(-50, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(u" mm"_s);
    return box;
}
} // namespace

// The canvas comes first because buildMenus() connects to it, and its layout is set before the
// undo handlers are connected, so that loading is not an undoable change. showProperties() needs
// the widgets of buildProperties() and runs near the end.
ReportEditor::ReportEditor(const ReportLayout &layout, const QStringList &fieldNames, const QStringList &captions,
                           QWidget *parent)
    : QDialog(parent)
    , m_fieldNames(fieldNames)
    , m_captions(captions)
{
    setWindowTitle(u"报表编辑器"_s);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_canvas = new LayoutCanvas(this);
    // Keys are lower case, as setFieldCaptions() expects. A caption list shorter than the field
    // list is allowed: with three fields and two captions the third is shown under its field name.
    QHash<QString, QString> captionOf;
    for (int i = 0; i < fieldNames.size(); ++i)
        captionOf.insert(fieldNames.at(i).toLower(), captions.value(i, fieldNames.at(i)));
    m_canvas->setFieldCaptions(captionOf);
    m_canvas->setLayout(layout);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    // The canvas keeps its own size and the scroll area shows scroll bars, instead of squeezing
    // the canvas into the visible part.
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);

    m_fields = new QListWidget(this);
    for (int i = 0; i < fieldNames.size(); ++i) {
        auto *entry = new QListWidgetItem(captions.value(i, fieldNames.at(i)) + u"  ("_s + fieldNames.at(i) + u")"_s, m_fields);
        // The visible text mixes caption and name, so the plain field name is kept apart for
        // insertField().
        entry->setData(Qt::UserRole, fieldNames.at(i));
    }
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *entry) { insertField(entry->data(Qt::UserRole).toString()); });
    auto *fieldPanel = new QWidget(this);
    auto *fieldLayout = new QVBoxLayout(fieldPanel);
    fieldLayout->setContentsMargins(4, 4, 4, 4);
    fieldLayout->addWidget(new QLabel(u"数据字段（双击插入）"_s, fieldPanel));
    fieldLayout->addWidget(m_fields);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(fieldPanel);
    splitter->addWidget(scroll);
    splitter->addWidget(buildProperties());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 760, 260});

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Both bars are created as children of this dialog but not returned, so the next lines find
    // them by type. A second QMenuBar or QToolBar below the dialog could be found in their place.
    buildMenus();
    root->setMenuBar(findChild<QMenuBar *>());
    root->addWidget(findChild<QToolBar *>());
    root->addWidget(splitter, 1);

    // Keeps the state before a change. If the signal comes twice before changed, the later
    // snapshot replaces the earlier one.
    connect(m_canvas, &LayoutCanvas::aboutToChange, this, [this] { m_pending = m_canvas->reportLayout(); });
    connect(m_canvas, &LayoutCanvas::changed, this, [this] {
        // An edit that ends where it began adds no undo step, and neither does a changed signal
        // without a snapshot.
        if (m_pending && !(*m_pending == m_canvas->reportLayout())) {
            m_undo.append(*m_pending);
            if (m_undo.size() > UndoLimit)
                m_undo.removeFirst();
        }
        // Cleared so that a later changed signal without its own aboutToChange cannot store this
        // old state.
        m_pending.reset();
        m_undoAction->setEnabled(canUndo());
        showProperties();
    });
    connect(m_canvas, &LayoutCanvas::selectionChanged, this, &ReportEditor::showProperties);
    showProperties();
    resize(1280, 800);
}

ReportEditor::~ReportEditor() = default;

// Returns a copy, so later edits do not reach a caller. It hides QWidget::layout(): called on an
// editor, layout() gives the report, not the Qt layout manager.
ReportLayout ReportEditor::layout() const
{
    return m_canvas->reportLayout();
}

// Expects m_canvas to exist and creates m_undoAction, which the handler for changed and undo()
// use.
void ReportEditor::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QMenu *file = menuBar->addMenu(u"文件(&F)"_s);
    QAction *saveAction = file->addAction(u"保存(&S)"_s, this, &ReportEditor::save);
    saveAction->setShortcut(QKeySequence::Save);
    QAction *previewAction = file->addAction(u"预览(&V)"_s, this, &ReportEditor::previewReport);
    file->addSeparator();
    // QDialog answers a close request by calling reject(), so this entry saves the report before
    // the window goes away.
    file->addAction(u"关闭(&C)"_s, this, &ReportEditor::close);

    QMenu *edit = menuBar->addMenu(u"编辑(&E)"_s);
    m_undoAction = edit->addAction(u"撤销(&U)"_s, this, &ReportEditor::undo);
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setEnabled(false);
    // Has no shortcut of its own, as the canvas handles the Delete key itself.
    QAction *deleteAction = edit->addAction(u"删除(&D)"_s, m_canvas, &LayoutCanvas::deleteSelected);

    QMenu *insert = menuBar->addMenu(u"插入(&I)"_s);
    // An action group is exclusive by default, so checking one tool unchecks the previous one.
    auto *tools = new QActionGroup(this);
    auto addTool = [&](const QString &text, LayoutCanvas::Tool tool) {
        QAction *action = insert->addAction(text);
        action->setCheckable(true);
        action->setData(int(tool));
        tools->addAction(action);
        // The signal triggered comes from the user's choice, not from setChecked(). The tool is
        // captured by value because this connection outlives addTool and its parameters.
        connect(action, &QAction::triggered, this, [this, tool] { m_canvas->setTool(tool); });
        return action;
    };
    QAction *selectTool = addTool(u"选择"_s, LayoutCanvas::Tool::Select);
    selectTool->setChecked(true);
    QList<QAction *> toolActions = {selectTool, addTool(u"标签"_s, LayoutCanvas::Tool::Label),
                                    addTool(u"数据字段"_s, LayoutCanvas::Tool::Field),
                                    addTool(u"系统字段"_s, LayoutCanvas::Tool::System),
                                    addTool(u"直线"_s, LayoutCanvas::Tool::Line), addTool(u"方框"_s, LayoutCanvas::Tool::Box)};
    // Only moves the check mark back to "选择"; since setChecked() does not emit triggered,
    // setTool() is not called from here.
    connect(m_canvas, &LayoutCanvas::toolFinished, selectTool, [selectTool] { selectTool->setChecked(true); });

    QMenu *bands = menuBar->addMenu(u"区域(&B)"_s);
    // All kinds are offered at all times; addBand() turns down one the layout already has.
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                          BandKind::Detail, BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter})
        bands->addAction(u"添加"_s + bandKindName(kind), this, [this, kind] { addBand(kind); });
    bands->addSeparator();
    bands->addAction(u"删除当前区域"_s, this, &ReportEditor::removeBand);

    QMenu *view = menuBar->addMenu(u"查看(&V)"_s);
    // The step is added, not multiplied: from 1.0 the next value asked for is 1.25, then 1.5.
    view->addAction(u"放大"_s, this, [this] { m_canvas->setZoom(m_canvas->zoom() + 0.25); });
    view->addAction(u"缩小"_s, this, [this] { m_canvas->setZoom(m_canvas->zoom() - 0.25); });
    view->addAction(u"100%"_s, this, [this] { m_canvas->setZoom(1.0); });

    toolBar->addAction(saveAction);
    toolBar->addAction(m_undoAction);
    toolBar->addSeparator();
    toolBar->addActions(toolActions);
    toolBar->addAction(deleteAction);
    toolBar->addSeparator();
    toolBar->addAction(previewAction);
    toolBar->addAction(u"关闭"_s, this, &ReportEditor::close);
}

// Builds the three pages and connects their widgets. showProperties() picks a page by index: 0 for
// an item, 1 for a band, 2 for the page, so the order of the addWidget() calls at the end matters.
QWidget *ReportEditor::buildProperties()
{
    m_stack = new QStackedWidget(this);
    m_stack->setMinimumWidth(250);

    // Item properties.
    auto *itemPage = new QWidget(m_stack);
    m_itemForm = new QFormLayout(itemPage);
    m_itemKind = new QLabel(itemPage);
    m_text = new QLineEdit(itemPage);
    m_field = new QComboBox(itemPage);
    // Editable so that a layout can hold a field that is not in the list. Entries show the caption
    // and carry the field name as data.
    m_field->setEditable(true);
    for (int i = 0; i < m_fieldNames.size(); ++i)
        m_field->addItem(m_captions.value(i, m_fieldNames.at(i)), m_fieldNames.at(i));
    m_system = new QComboBox(itemPage);
    // The index is cast to SystemField and back, so the entries must stay in the order of that
    // enum. The same holds for m_aggregate with Aggregate and m_align with TextAlign.
    m_system->addItems({u"页码"_s, u"总页数"_s, u"第 n 页 / 共 m 页"_s, u"日期"_s, u"打印时间"_s, u"公司名称"_s});
    m_aggregate = new QComboBox(itemPage);
    m_aggregate->addItems({u"无"_s, u"合计"_s, u"计数"_s});
    m_x = mmBox(itemPage);
    m_y = mmBox(itemPage);
    m_w = mmBox(itemPage);
    m_h = mmBox(itemPage);
    // A size below zero cannot be typed; a layout holding one is refused on saving.
    m_w->setMinimum(0);
    m_h->setMinimum(0);
    m_w->setObjectName(u"itemWidth"_s);
    m_h->setObjectName(u"itemHeight"_s);
    m_font = new QFontComboBox(itemPage);
    m_size = new QDoubleSpinBox(itemPage);
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    m_bold = new QCheckBox(u"粗体"_s, itemPage);
    m_italic = new QCheckBox(u"斜体"_s, itemPage);
    m_border = new QCheckBox(u"边框"_s, itemPage);
    m_align = new QComboBox(itemPage);
    m_align->addItems({u"左对齐"_s, u"居中"_s, u"右对齐"_s});
    m_tag = new QSpinBox(itemPage);
    m_tag->setRange(0, 9999);
    m_tag->setToolTip(u"1001～1010：显示商品字段的自定义名称"_s);
    m_decimals = new QSpinBox(itemPage);
    m_decimals->setRange(-1, 6);
    // A spin box shows this text in place of its minimum, so -1 reads "按字段" while 0 is a real
    // setting of no decimals.
    m_decimals->setSpecialValueText(u"按字段"_s);
    m_lineWidth = new QDoubleSpinBox(itemPage);
    m_lineWidth->setRange(0.1, 3);
    m_lineWidth->setSingleStep(0.1);
    m_lineWidth->setSuffix(u" mm"_s);
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_border);
    m_itemForm->addRow(u"类型"_s, m_itemKind);
    m_itemForm->addRow(u"文本"_s, m_text);
    m_itemForm->addRow(u"字段"_s, m_field);
    m_itemForm->addRow(u"系统字段"_s, m_system);
    m_itemForm->addRow(u"汇总"_s, m_aggregate);
    m_itemForm->addRow(u"左"_s, m_x);
    m_itemForm->addRow(u"上"_s, m_y);
    m_itemForm->addRow(u"宽"_s, m_w);
    m_itemForm->addRow(u"高"_s, m_h);
    m_itemForm->addRow(u"字体"_s, m_font);
    m_itemForm->addRow(u"字号"_s, m_size);
    m_itemForm->addRow(QString(), styles);
    m_itemForm->addRow(u"对齐"_s, m_align);
    m_itemForm->addRow(u"小数位"_s, m_decimals);
    m_itemForm->addRow(u"标记"_s, m_tag);
    m_itemForm->addRow(u"线宽"_s, m_lineWidth);
    // textEdited reports typing only, not setText(). The signals of the other widgets below also
    // fire when showProperties() sets a value, which is why the apply methods check m_loading.
    for (QLineEdit *edit : {m_text})
        connect(edit, &QLineEdit::textEdited, this, &ReportEditor::applyItemProperties);
    connect(m_field, &QComboBox::currentTextChanged, this, &ReportEditor::applyItemProperties);
    for (QComboBox *combo : {m_system, m_aggregate, m_align})
        connect(combo, &QComboBox::currentIndexChanged, this, &ReportEditor::applyItemProperties);
    for (QDoubleSpinBox *box : {m_x, m_y, m_w, m_h, m_size, m_lineWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportEditor::applyItemProperties);
    for (QSpinBox *box : {m_tag, m_decimals})
        connect(box, &QSpinBox::valueChanged, this, &ReportEditor::applyItemProperties);
    for (QCheckBox *box : {m_bold, m_italic, m_border})
        connect(box, &QCheckBox::toggled, this, &ReportEditor::applyItemProperties);
    connect(m_font, &QFontComboBox::currentFontChanged, this, &ReportEditor::applyItemProperties);

    // Band properties.
    auto *bandPage = new QWidget(m_stack);
    auto *bandForm = new QFormLayout(bandPage);
    m_bandName = new QLabel(bandPage);
    // The 280 mm is a starting value; showProperties() sets the maximum from the page each time a
    // band is shown.
    m_bandHeight = mmBox(bandPage, 280);
    m_bandHeight->setMinimum(2);
    m_bandHeight->setObjectName(u"bandHeight"_s);
    m_groupField = new QComboBox(bandPage);
    // The empty first entry stands for no group field; choosing it writes an empty string to the
    // band.
    m_groupField->addItem(QString(), QString());
    for (int i = 0; i < m_fieldNames.size(); ++i)
        m_groupField->addItem(m_captions.value(i, m_fieldNames.at(i)), m_fieldNames.at(i));
    bandForm->addRow(u"区域"_s, m_bandName);
    bandForm->addRow(u"高度"_s, m_bandHeight);
    bandForm->addRow(u"分组字段"_s, m_groupField);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &ReportEditor::applyBandProperties);
    connect(m_groupField, &QComboBox::currentIndexChanged, this, &ReportEditor::applyBandProperties);

    // Page properties.
    auto *pagePage = new QWidget(m_stack);
    auto *pageForm = new QFormLayout(pagePage);
    m_title = new QLineEdit(pagePage);
    m_orientation = new QComboBox(pagePage);
    m_orientation->addItems({u"A4 纵向"_s, u"A4 横向"_s});
    m_orientation->setObjectName(u"orientation"_s);
    m_marginLeft = mmBox(pagePage, 60);
    m_marginTop = mmBox(pagePage, 60);
    m_marginRight = mmBox(pagePage, 60);
    m_marginBottom = mmBox(pagePage, 60);
    for (QDoubleSpinBox *box : {m_marginLeft, m_marginTop, m_marginRight, m_marginBottom})
        box->setMinimum(0);
    m_pageFont = new QFontComboBox(pagePage);
    pageForm->addRow(u"报表标题"_s, m_title);
    pageForm->addRow(u"纸张"_s, m_orientation);
    pageForm->addRow(u"左边距"_s, m_marginLeft);
    pageForm->addRow(u"上边距"_s, m_marginTop);
    pageForm->addRow(u"右边距"_s, m_marginRight);
    pageForm->addRow(u"下边距"_s, m_marginBottom);
    pageForm->addRow(u"默认字体"_s, m_pageFont);
    pageForm->addRow(new QLabel(u"单击区域标题选择区域，单击项目选择项目；\n拖动区域下边缘可调整区域高度。"_s, pagePage));
    // Connected once the page is complete. applyPageProperties() reads all of its widgets and has
    // no selection to check, so the index change caused by addItems() would otherwise reach it
    // with widgets still missing.
    connect(m_title, &QLineEdit::textEdited, this, &ReportEditor::applyPageProperties);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &ReportEditor::applyPageProperties);
    for (QDoubleSpinBox *box : {m_marginLeft, m_marginTop, m_marginRight, m_marginBottom})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportEditor::applyPageProperties);
    connect(m_pageFont, &QFontComboBox::currentFontChanged, this, &ReportEditor::applyPageProperties);

    m_stack->addWidget(itemPage);
    m_stack->addWidget(bandPage);
    m_stack->addWidget(pagePage);
    return m_stack;
}

// Shows the most specific selection: the item if there is one, else the band, else the page.
// m_loading is true while values are set, because the first setValue() would otherwise write a
// half-filled form back into the layout.
void ReportEditor::showProperties()
{
    m_loading = true;
    const ReportLayout &layout = m_canvas->reportLayout();
    if (ReportItem *item = m_canvas->currentItem()) {
        m_stack->setCurrentIndex(0);
        static const QStringList kinds = {u"标签"_s, u"数据字段"_s, u"系统字段"_s, u"直线"_s, u"方框"_s};
        // The names follow the order of ItemKind; value() gives an empty text for a kind beyond
        // the list.
        m_itemKind->setText(kinds.value(int(item->kind)));
        const bool text = item->kind == ItemKind::Label || item->kind == ItemKind::Field || item->kind == ItemKind::System;
        m_itemForm->setRowVisible(m_text, item->kind == ItemKind::Label);
        m_itemForm->setRowVisible(m_tag, item->kind == ItemKind::Label);
        m_itemForm->setRowVisible(m_field, item->kind == ItemKind::Field);
        m_itemForm->setRowVisible(m_aggregate, item->kind == ItemKind::Field);
        m_itemForm->setRowVisible(m_decimals, item->kind == ItemKind::Field);
        m_itemForm->setRowVisible(m_system, item->kind == ItemKind::System);
        for (QWidget *w : {static_cast<QWidget *>(m_font), static_cast<QWidget *>(m_size), static_cast<QWidget *>(m_align)})
            m_itemForm->setRowVisible(w, text);
        // The three check boxes share one form row, so they are hidden one by one instead of
        // through setRowVisible().
        m_bold->setVisible(text);
        m_italic->setVisible(text);
        m_border->setVisible(text);
        m_itemForm->setRowVisible(m_lineWidth, !text);
        m_text->setText(item->text);
        // MatchFixedString ignores case, so a layout naming "QTY" finds the entry for "qty". A
        // field not in the list is put in the edit line as plain text, which leaves the current
        // index where it was.
        const int fieldIndex = m_field->findData(item->field, Qt::UserRole, Qt::MatchFixedString);
        if (fieldIndex >= 0)
            m_field->setCurrentIndex(fieldIndex);
        else
            m_field->setEditText(item->field);
        m_system->setCurrentIndex(int(item->system));
        m_aggregate->setCurrentIndex(int(item->aggregate));
        m_x->setValue(item->x);
        m_y->setValue(item->y);
        m_w->setValue(item->width);
        m_h->setValue(item->height);
        // An empty family means that the item follows the layout's font; the box then shows that
        // font, and applyItemProperties() turns it back into an empty name.
        m_font->setCurrentFont(QFont(item->fontFamily.isEmpty() ? layout.fontFamily : item->fontFamily));
        m_size->setValue(item->fontSize);
        m_bold->setChecked(item->bold);
        m_italic->setChecked(item->italic);
        m_border->setChecked(item->border);
        m_align->setCurrentIndex(int(item->align));
        m_tag->setValue(item->tag);
        m_decimals->setValue(item->decimals);
        m_lineWidth->setValue(item->lineWidth);
    } else if (ReportBand *band = m_canvas->currentBand()) {
        m_stack->setCurrentIndex(1);
        m_bandName->setText(bandKindName(band->kind));
        // No taller than the page can print.
        m_bandHeight->setMaximum(qMax(2.0, layout.bodyHeight()));
        m_bandHeight->setValue(band->height);
        const bool grouped = band->kind == BandKind::GroupHeader || band->kind == BandKind::GroupFooter;
        m_groupField->setEnabled(grouped);
        // A field that is not in the list gives -1, which becomes 0, the empty entry.
        const int i = m_groupField->findData(band->groupField, Qt::UserRole, Qt::MatchFixedString);
        m_groupField->setCurrentIndex(qMax(0, i));
    } else {
        m_stack->setCurrentIndex(2);
        m_title->setText(layout.title);
        // Only the proportion counts: a page wider than high is landscape, and a square one is
        // shown as portrait.
        m_orientation->setCurrentIndex(layout.pageWidth > layout.pageHeight ? 1 : 0);
        m_marginLeft->setValue(layout.marginLeft);
        m_marginTop->setValue(layout.marginTop);
        m_marginRight->setValue(layout.marginRight);
        m_marginBottom->setValue(layout.marginBottom);
        m_pageFont->setCurrentFont(QFont(layout.fontFamily));
    }
    m_loading = false;
}

// Copies every field of the form into the item, not just the one that was edited, so the hidden
// rows must hold the item's own values too. showProperties() sees to that by filling all of them
// for any kind.
void ReportEditor::applyItemProperties()
{
    if (m_loading || !m_canvas->currentItem())
        return;
    Q_EMIT m_canvas->aboutToChange();
    // Fetched after the signal on purpose. The snapshot taken there shares its Qt lists with the
    // live layout until one side is accessed for writing; a pointer obtained earlier could write
    // into the snapshot as well, and undo would see no difference.
    ReportItem *item = m_canvas->currentItem();
    const QString defaultFamily = m_canvas->reportLayout().fontFamily;
    item->text = m_text->text();
    // The index alone is not enough, since it stays put while other text is typed. If entry 2 is
    // current and the text still equals its caption, its field name is stored; if "abc" was typed
    // over it, "abc" is stored.
    const int fieldIndex = m_field->currentIndex();
    item->field = fieldIndex >= 0 && m_field->itemText(fieldIndex) == m_field->currentText()
        ? m_field->itemData(fieldIndex).toString() : m_field->currentText();
    item->system = SystemField(m_system->currentIndex());
    item->aggregate = Aggregate(m_aggregate->currentIndex());
    item->x = m_x->value();
    item->y = m_y->value();
    item->width = m_w->value();
    item->height = m_h->value();
    const QString family = m_font->currentFont().family();
    // The default family is stored as empty, so the item keeps following the layout when its font
    // changes later.
    item->fontFamily = family == defaultFamily ? QString() : family;
    item->fontSize = m_size->value();
    item->bold = m_bold->isChecked();
    item->italic = m_italic->isChecked();
    item->border = m_border->isChecked();
    item->align = TextAlign(m_align->currentIndex());
    item->tag = m_tag->value();
    item->decimals = m_decimals->value();
    item->lineWidth = m_lineWidth->value();
    // Holds off the apply methods while the canvas takes in the edit, as a refresh of the form
    // would otherwise lead back here.
    m_loading = true;
    m_canvas->layoutEdited();
    m_loading = false;
}

// Follows the same steps as applyItemProperties(), including fetching the band after the snapshot
// is taken.
void ReportEditor::applyBandProperties()
{
    if (m_loading || !m_canvas->currentBand())
        return;
    Q_EMIT m_canvas->aboutToChange();
    ReportBand *band = m_canvas->currentBand();
    band->height = m_bandHeight->value();
    // For other kinds the box is disabled and shows whatever entry was matched, so their
    // groupField is left alone.
    if (band->kind == BandKind::GroupHeader || band->kind == BandKind::GroupFooter)
        band->groupField = m_groupField->currentData().toString();
    m_loading = true;
    m_canvas->layoutEdited();
    m_loading = false;
}

void ReportEditor::applyPageProperties()
{
    if (m_loading)
        return;
    // The changes go into a copy, so a refused page never touches the canvas and leaves no undo
    // step.
    ReportLayout changed = m_canvas->reportLayout();
    changed.title = m_title->text();
    const bool landscape = m_orientation->currentIndex() == 1;
    // Sizes are in millimetres and come from the orientation alone, so an edit on this page always
    // writes one of the two A4 formats, 210 x 297 or 297 x 210.
    changed.pageWidth = landscape ? 297 : 210;
    changed.pageHeight = landscape ? 210 : 297;
    changed.marginLeft = m_marginLeft->value();
    changed.marginTop = m_marginTop->value();
    changed.marginRight = m_marginRight->value();
    changed.marginBottom = m_marginBottom->value();
    changed.fontFamily = m_pageFont->currentFont().family();
    // A page its bands no longer fit on is refused, and the form shows the page as it was.
    const QString problem = layoutProblem(changed);
    // Refuses only a change that introduces a problem. If the current layout already has one, the
    // edit goes through, so that the user can mend it in several steps.
    if (!problem.isEmpty() && layoutProblem(m_canvas->reportLayout()).isEmpty()) {
        QMessageBox::warning(this, u"提示"_s, problem);
        showProperties();
        return;
    }
    // Emitted just before the layout is replaced, so the snapshot holds the page as it was.
    Q_EMIT m_canvas->aboutToChange();
    m_canvas->mutableLayout() = changed;
    m_loading = true;
    m_canvas->layoutEdited();
    m_loading = false;
}

void ReportEditor::insertField(const QString &field)
{
    ReportItem item;
    item.kind = ItemKind::Field;
    item.field = field;
    item.width = 25;
    item.height = 6;
    // Next to the last item of the band, so repeated double-clicks line fields up.
    ReportBand *band = m_canvas->currentBand();
    // Without a selected band the detail band is measured, the same one addItem() falls back to.
    // The pointer is only read here, before addItem() changes the band.
    if (!band)
        for (ReportBand &b : m_canvas->mutableLayout().bands)
            if (b.kind == BandKind::Detail)
                band = &b;
    // Only items starting in the top 6 mm count as the same row. With items at x 0, width 25 and x
    // 25, width 30, the new one starts at 55; an item at y 8 is ignored.
    if (band)
        for (const ReportItem &other : band->items)
            if (other.y < item.height)
                item.x = qMax(item.x, other.x + other.width);
    m_canvas->addItem(item);
}

// A layout is given at most one band of each kind here; a second request ends with a message and
// no undo step.
void ReportEditor::addBand(BandKind kind)
{
    if (m_canvas->reportLayout().band(kind)) {
        QMessageBox::information(this, u"提示"_s, u"该区域已存在。"_s);
        return;
    }
    Q_EMIT m_canvas->aboutToChange();
    // The band is added to a copy, sorted there and handed over complete, so the canvas does not
    // see the unsorted list. A detail band starts at 6.5 mm, the others at 10 mm.
    ReportLayout layout = m_canvas->reportLayout();
    layout.bands.append(ReportBand{kind, kind == BandKind::Detail ? 6.5 : 10, {}, {}});
    layout.sortBands();
    m_canvas->setLayout(layout);
    m_canvas->layoutEdited();
}

// Does nothing without a selected band. The band's items go with it, and undo brings both back.
void ReportEditor::removeBand()
{
    const int band = m_canvas->selectedBand();
    if (band < 0)
        return;
    Q_EMIT m_canvas->aboutToChange();
    ReportLayout layout = m_canvas->reportLayout();
    layout.bands.removeAt(band);
    // Cleared before the shorter layout arrives, because the index would then mean the next band
    // or, after removing the last of four, point at row 3 of three bands.
    m_canvas->select(-1, -1);
    m_canvas->setLayout(layout);
    m_canvas->layoutEdited();
}

// Takes the last snapshot off the list without emitting aboutToChange here, so the state being
// left is not recorded and cannot be brought back by a redo.
void ReportEditor::undo()
{
    if (m_undo.isEmpty())
        return;
    m_canvas->setLayout(m_undo.takeLast());
    // Set here as well as in the handler for changed, so the action is greyed out once the last
    // step is used.
    m_undoAction->setEnabled(canUndo());
    showProperties();
}

// Returns false for a layout with a problem and for a failed write; reject() relies on this to
// decide whether the editor may close.
bool ReportEditor::save()
{
    // Saved as it is, the layout could never be loaded again.
    const QString problem = layoutProblem(layout());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, u"提示"_s, u"报表格式不能保存:"_s + problem);
        return false;
    }
    // Without a save function there is nothing to write, and the result is true, so such an editor
    // can still be closed.
    return !m_save || m_save(layout());
}

// Prints the layout as it stands on the canvas, saved or not, with the sample data. The renderer
// gets its own copy, and the editor is blocked until the preview closes.
void ReportEditor::previewReport()
{
    ReportPreview preview(std::make_shared<ReportRenderer>(layout(), m_sample), this);
    preview.exec();
}

// QDialog::reject() is what ends exec(), so skipping it keeps the window open. A layout with a
// problem counts as a failed save and has to be corrected or undone before the editor closes.
void ReportEditor::reject()
{
    // Closing keeps the work (the window's close button and Esc come here): the layout is
    // saved as with "保存"; a failed save keeps the editor open.
    if (save())
        QDialog::reject();
}
