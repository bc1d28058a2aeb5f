/*
 * Lays out the options dialog, fills it from the stored values and writes them back. Two stores
 * are involved: local settings kept as text under one section, and the decimal lengths in the
 * database. Loading ends the constructor and enables the decimals group only if its query
 * succeeded; saving takes that enabled state as the sign that the decimals may be written. The OK
 * button closes the dialog only when saving returns true.
 */
#include "client/system/fm_option.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/settings/decimalsettings.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/colortext.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/mainwindow.h"
#include "client/system/colorfield.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Loading and saving must use the same section, or a stored value would not be found again.
const auto Section = u"System"_s;

// The range also guards loading, because QSpinBox clamps what setValue gets: a stored font size of
// 30 becomes 20 in the 5 to 20 box.
QSpinBox *numberBox(int minimum, int maximum, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setMinimumWidth(70);
    return box;
}
} // namespace

Fm_Option::Fm_Option(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_Option"_s);
    setWindowTitle(u"选项"_s);
    auto *outer = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, u"系统"_s);
    outer->addWidget(tabs);

    auto *form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_programName = new QLineEdit(page);
    m_programName->setMinimumWidth(280);
    form->addRow(u"程序名称"_s, m_programName);
    m_exitTip = new QCheckBox(u"退出系统时提示"_s, page);
    form->addRow(QString(), m_exitTip);
    m_tray = new QCheckBox(u"最小化到托盘区"_s, page);
    form->addRow(QString(), m_tray);
    m_fontColor = new ColorField(page);
    form->addRow(u"表格文字颜色"_s, m_fontColor);
    m_lineColor = new ColorField(page);
    form->addRow(u"表格线条颜色"_s, m_lineColor);
    m_backColor = new ColorField(page);
    form->addRow(u"表格背景色"_s, m_backColor);
    m_gridFontSize = numberBox(5, 20, page);
    form->addRow(u"表格字体大小"_s, m_gridFontSize);

    // The three boxes are children of this group, so enabling or disabling the group switches them
    // together.
    m_decimals = new QGroupBox(u"小数位置设置"_s, page);
    auto *decimals = new QHBoxLayout(m_decimals);
    m_amountLength = numberBox(0, MaxDecimalLength, m_decimals);
    m_priceLength = numberBox(0, MaxDecimalLength, m_decimals);
    m_moneyLength = numberBox(0, MaxDecimalLength, m_decimals);
    for (const auto &[caption, box] : {std::pair{u"数量"_s, m_amountLength}, std::pair{u"单价"_s, m_priceLength},
                                       std::pair{u"金额"_s, m_moneyLength}}) {
        decimals->addWidget(new QLabel(caption, m_decimals));
        decimals->addWidget(box);
        decimals->addSpacing(12);
    }
    decimals->addStretch(1);
    form->addRow(m_decimals);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must follow the creation of all the widgets, since load writes to them without null checks.
    load();
}

void Fm_Option::load()
{
    m_programName->setText(ReadLocalSetting(Section, u"ProgramName"_s, AppState::builtInTitle()));
    // Only the exact text "1" ticks the box. A missing key reads as "0", and a text such as "true"
    // leaves it unticked as well.
    m_exitTip->setChecked(ReadLocalSetting(Section, u"ExitTip"_s, u"0"_s) == u"1"_s);
    m_tray->setChecked(ReadLocalSetting(Section, u"TrayOn"_s, u"0"_s) == u"1"_s);
    m_fontColor->setColor(SettingTextToColor(ReadLocalSetting(Section, u"FontColor"_s), QColor(Qt::black)));
    // Passes an invalid QColor where the other two pass a real colour; ColorField shows an invalid
    // one as 无.
    m_lineColor->setColor(SettingTextToColor(ReadLocalSetting(Section, u"LineColor"_s), QColor()));
    m_backColor->setColor(SettingTextToColor(ReadLocalSetting(Section, u"BackColor"_s),
                                             QApplication::palette().color(QPalette::Base)));
    bool ok = false;
    const int size = ReadLocalSetting(Section, u"GridFontSize"_s, u"9"_s).trimmed().toInt(&ok);
    // Text that is no whole number, such as "9pt", gives 9.
    m_gridFontSize->setValue(ok ? size : 9);

    // The decimals live in the database; without it they cannot be shown or changed.
    m_decimals->setEnabled(false);
    // Returning here leaves the group disabled, so save will not touch the database either.
    if (!Database::isOpen())
        return;
    try {
        QSqlQuery row = runForward(Database::connection(),
                                   u"Select AmountLength, PriceLength, MoneyLength From DecimaLengthSet"_s);
        // An empty table is no error: the boxes stay at 0 and the group is still enabled below.
        if (row.next()) {
            m_amountLength->setValue(row.value(0).toInt());
            m_priceLength->setValue(row.value(1).toInt());
            m_moneyLength->setValue(row.value(2).toInt());
        }
        // Ends the active result set, so the read does not stay open on the connection.
        row.finish();
        // Last in the try block on purpose: a DbError skips it, the group stays disabled, and save
        // cannot overwrite values the user never saw.
        m_decimals->setEnabled(true);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool Fm_Option::save()
{
    WriteLocalSetting(Section, u"ExitTip"_s, m_exitTip->isChecked() ? u"1"_s : u"0"_s);
    WriteLocalSetting(Section, u"ProgramName"_s, m_programName->text());
    WriteLocalSetting(Section, u"TrayOn"_s, m_tray->isChecked() ? u"1"_s : u"0"_s);
    WriteLocalSetting(Section, u"FontColor"_s, ColorToSettingText(m_fontColor->color()));
    WriteLocalSetting(Section, u"LineColor"_s, ColorToSettingText(m_lineColor->color()));
    WriteLocalSetting(Section, u"BackColor"_s, ColorToSettingText(m_backColor->color()));
    WriteLocalSetting(Section, u"GridFontSize"_s, QString::number(m_gridFontSize->value()));
    // Without a main window only the setting is stored; with one, the tray icon follows the box
    // right away.
    if (MainWindow *main = MainWindow::instance())
        main->setTrayIconOn(m_tray->isChecked());

    // Nothing was read, so there is nothing to write back. True lets the dialog close, as the
    // local settings are already stored.
    if (!m_decimals->isEnabled())
        return true;
    try {
        // The order is amount, price, money, as in the query of load. All three are int, so
        // swapping two would compile and store, say, the price decimals as those for money.
        SaveDecimalLengths(Database::connection(),
                           {m_amountLength->value(), m_priceLength->value(), m_moneyLength->value()});
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
        return false;
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
        return false;
    }
    return true;
}
