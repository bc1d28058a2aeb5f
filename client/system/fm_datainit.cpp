/*
 * Builds the data initialization dialog and runs its sequence: question, optional backup, then the
 * deletion through DataInit::run. The constructor asks DatabaseBackup which copy method fits the
 * connection and sets up the backup controls accordingly; saveBackup later reads its decision from
 * those controls. The sequence stops at the first step that is declined or fails, and the dialog
 * is accepted only after the run has returned without throwing.
 */
#include "client/system/fm_datainit.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/maintenance/databasebackup.h"
#include "client/data/maintenance/datainit.h"
#include "client/shell/helpers/shellmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The folder a copy is proposed in: beside a database file, else the user's documents.
QString proposedFolder(const ConnectionSettings &settings)
{
    // For SQLite the database setting is a file path: /data/shop.db proposes /data.
    if (settings.isSqlite())
        return QFileInfo(settings.database).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty string when it cannot determine the documents folder, so the home folder
    // steps in.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// The hourglass for the length of a step.
struct BusyCursor
{
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor does it
    // even when an exception leaves the block, which brings the normal cursor back before the
    // catch handler shows its message.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

Fm_DataInit::Fm_DataInit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_DataInit"_s);
    setWindowTitle(u"数据初始化"_s);
    auto *outer = new QVBoxLayout(this);

    auto *warning = new QLabel(u"    执行初始化操作前，建议先备份数据库，执行\n"
                               "数据初始化后，将会删除库存初始化数据、入库数\n"
                               "据、出库数据、库存调拨数据、库存盘点及库存数\n"
                               "据，您确认初始化吗？"_s, this);
    QFont big = warning->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    warning->setFont(big);
    outer->addWidget(warning);

    const ConnectionSettings settings = Database::settings();
    const DatabaseBackup::Method method = DatabaseBackup::methodFor(settings);
    auto *group = new QGroupBox(u"数据库备份"_s, this);
    auto *groupLayout = new QVBoxLayout(group);
    m_backup = new QCheckBox(u"初始化前先备份数据库"_s, group);
    groupLayout->addWidget(m_backup);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(u"备份文件"_s, group));
    m_backupPath = new QLineEdit(group);
    pathRow->addWidget(m_backupPath, 1);
    m_browse = new QPushButton(u"浏览..."_s, group);
    pathRow->addWidget(m_browse);
    groupLayout->addLayout(pathRow);
    m_backupNote = new QLabel(group);
    m_backupNote->setWordWrap(true);
    groupLayout->addWidget(m_backupNote);
    outer->addWidget(group);

    if (method == DatabaseBackup::Method::None) {
        // Nothing here can copy a database server: say so plainly, before anything is deleted.
        m_backup->setChecked(false);
        // saveBackup reads a disabled box as "no copy to make", so the initialization can still be
        // run without a backup here.
        m_backup->setEnabled(false);
        m_backupPath->setEnabled(false);
        m_browse->setEnabled(false);
        m_backupNote->setText(u"本机找不到数据库备份程序 pg_dump，无法在此备份。"
                              "请先由数据库管理员备份数据库，再执行初始化！"_s);
        m_backupNote->setStyleSheet(u"color: #b00000;"_s);
    } else {
        // Ticked before the toggled connections exist; the path and the browse button are enabled
        // from the start, so the three already agree.
        m_backup->setChecked(true);
        m_backupPath->setText(QDir(proposedFolder(settings))
                                  .filePath(DatabaseBackup::suggestedFileName(settings, method)));
        m_backupNote->setText(method == DatabaseBackup::Method::PgDump
                                  ? u"备份由 pg_dump 生成，可用 pg_restore 恢复。"_s
                                  : u"备份文件是一个完整的数据库文件，恢复时用它替换数据库文件即可。"_s);
        connect(m_backup, &QCheckBox::toggled, m_backupPath, &QWidget::setEnabled);
        connect(m_backup, &QCheckBox::toggled, m_browse, &QWidget::setEnabled);
        connect(m_browse, &QPushButton::clicked, this, &Fm_DataInit::chooseBackupFile);
    }

    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);
    outer->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = new QPushButton(u"确认(&O)"_s, this);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &Fm_DataInit::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(560);
}

void Fm_DataInit::chooseBackupFile()
{
    const bool dump = DatabaseBackup::methodFor(Database::settings()) == DatabaseBackup::Method::PgDump;
    const QString path = QFileDialog::getSaveFileName(this, u"数据库备份"_s, m_backupPath->text(),
                                                      dump ? u"数据库备份 (*.dump)"_s : u"数据库文件 (*.db)"_s);
    // An empty result means the chooser was cancelled, and the earlier path stays. Native
    // separators are for display only: on Windows C:/a/b.db shows as C:\a\b.db, and saveBackup
    // converts it back.
    if (!path.isEmpty())
        m_backupPath->setText(QDir::toNativeSeparators(path));
}

// True covers two cases, a copy that was written and a copy that was not wanted; confirm goes on
// to the deletion after either.
bool Fm_DataInit::saveBackup()
{
    if (!m_backup->isEnabled() || !m_backup->isChecked())
        return true;
    // Trimmed before the test below, so a path of blanks counts as empty.
    const QString path = QDir::fromNativeSeparators(m_backupPath->text().trimmed());
    if (path.isEmpty()) {
        ShellMessages::inform(this, u"请选择备份文件！"_s);
        m_backupPath->setFocus();
        return false;
    }
    try {
        BusyCursor busy;
        // pg_dump runs in its own process; the dialog keeps painting meanwhile.
        DatabaseBackup::save(Database::connection(), Database::settings(), path,
                             [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (const DbError &failure) {
        ShellMessages::error(this, u"数据库备份失败，未执行初始化。\n"_s + failure.message());
        return false;
    }
    return true;
}

// Declining the question closes the dialog, while a failed backup or run leaves it open, so the
// user can change the path or try again.
void Fm_DataInit::confirm()
{
    if (!ShellMessages::ask(this, u"您确认执行数据初始化操作吗,执行后数据不能恢复!"_s)) {
        reject();
        return;
    }
    if (!saveBackup())
        return;
    try {
        BusyCursor busy;
        // The bar may still hold the value of an earlier failed attempt.
        m_progress->setValue(0);
        m_progress->setVisible(true);
        // Blocks a second start during the run. Both catch blocks enable it again for a retry;
        // after success the dialog closes.
        m_confirm->setEnabled(false);
        // Inside the transaction only the bar is repainted; no input is handled meanwhile.
        DataInit::run(Database::connection(), currentUser().CurrentUserID, [this](int done, int total) {
            // The maximum goes first because QProgressBar ignores a value outside its range: step
            // 150 of 200 would be dropped while the maximum is still the default 100.
            m_progress->setMaximum(total);
            m_progress->setValue(done);
            // Paints at once; update() would only queue a paint event, which would have to wait
            // for the event loop.
            m_progress->repaint();
        });
    } catch (const Refusal &refusal) {
        m_progress->setVisible(false);
        m_confirm->setEnabled(true);
        ShellMessages::inform(this, refusal.message());
        return;
    } catch (const DbError &failure) {
        m_progress->setVisible(false);
        m_confirm->setEnabled(true);
        ShellMessages::dbError(this, failure);
        return;
    }
    // Reached only when the run returned normally; the wait cursor already ended with the try
    // block.
    ShellMessages::inform(this, u"数据初始化操作完成！"_s);
    accept();
}
