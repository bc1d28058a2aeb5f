// Shows the list window, the print preview, the designer and the report editor over a
// small SQLite database and saves each as a PNG into the folder given.
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "tests/kit/storagedemolist.h"
#include "client/reports/designer/layoutcanvas.h"
#include "client/reports/designer/reportdesign.h"
#include "client/reports/designer/reporteditor.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/preview/reportpreview.h"
#include "client/shell/grid/datagrid.h"
#include "tests/support/screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shootScreen;

// Fills a small database with storages, then takes the list, its print preview, the report
// designer with its editor, and a message box through one shot each, plus one of a refused page
// turn. The list's model feeds the preview, and the print request's ids and built-in layout are
// handed on to the designer, so the list has to stay alive and the request be filled first.
// Windows that block are driven by timers armed before they open.
int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/kit-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    runBound(db, u"Update CompanyInfo Set ShortName=:n"_s, {{u":n"_s, u"岚溪贸易有限公司"_s}});
    const QStringList cities = {u"北京"_s, u"上海"_s, u"广州"_s, u"深圳"_s, u"杭州"_s, u"南京"_s, u"成都"_s, u"武汉"_s};
    // For i = 8 this gives CK008 and 北京8号仓库, as the remainder 0 picks the first city. Every third
    // storage gets the longer remark, so the column shows both lengths.
    for (int i = 1; i <= 48; ++i)
        runBound(db, u"Insert Into StorageInfo (StorageCode, StorageName, Remark) Values (:c, :n, :r)"_s,
                 {{u":c"_s, u"CK%1"_s.arg(i, 3, 10, QChar(u'0'))},
                  {u":n"_s, cities.at(i % cities.size()) + u"%1号仓库"_s.arg(i)},
                  {u":r"_s, i % 3 ? u"常温库"_s : u"冷藏库，需每日检查温度"_s}});

    QMainWindow main;
    auto *mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.setWindowTitle(u"岚澈进销存管理软件SQL网络版"_s);
    main.resize(1280, 800);
    auto *list = new StorageDemoList;
    QMdiSubWindow *sub = mdi->addSubWindow(list);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    main.show();
    sub->showMaximized();
    shootScreen(&main, u"listwindow.png"_s);

    PrintRequest request;
    request.typeId = StorageDemoList::ReportTypeId;
    request.twoTypeId = StorageDemoList::ReportTwoTypeId;
    // The preview prints from the list's own model, so it shows the rows the list has loaded.
    request.model = list->model();
    request.parameters.insert(u"Subtitle"_s, u"全部仓库"_s);
    request.builtIn = tabularLayout(u"仓库列表"_s, {{u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None},
                                                   {u"StorageCode"_s, u"库房编码"_s, 1, Aggregate::None},
                                                   {u"StorageName"_s, u"库房名称"_s, 2, Aggregate::Count},
                                                   {u"Remark"_s, u"备注"_s, 2.5, Aggregate::None}});
    {
        // The block destroys the preview before the designer opens, keeping it out of the later
        // shots.
        ReportPreview preview(ReportPrinting::prepare(db, request), &main);
        preview.resize(1280, 800);
        shootScreen(&preview, u"preview.png"_s);
    }
    DesignRequest design;
    design.typeId = request.typeId;
    design.twoTypeId = request.twoTypeId;
    design.kindName = u"仓库列表"_s;
    design.builtIn = request.builtIn;
    // Names and captions are parallel lists: the same position in both describes one field.
    design.fieldNames = {u"RecNo"_s, u"StorageCode"_s, u"StorageName"_s, u"Remark"_s};
    design.captions = {u"序号"_s, u"库房编码"_s, u"库房名称"_s, u"备注"_s};
    {
        Fm_ReportDesign designer(design, &main);
        // Connected before addReport and copyAdd, so that an editor they open is not missed.
        QObject::connect(&designer, &Fm_ReportDesign::editorOpened, [](QWidget *editor) {
            // Waits for the next turn of the event loop, after the code that emitted the signal
            // has moved on. With the editor as context, the call is dropped if the editor is
            // destroyed first.
            QTimer::singleShot(0, editor, [editor] {
                editor->resize(1280, 800);
                if (auto *e = qobject_cast<ReportEditor *>(editor))
                    e->canvas()->select(2, 1);
                shootScreen(editor, u"editor.png"_s);
                // The refusal when the page is turned under a band too tall for it.
                if (auto *e = qobject_cast<ReportEditor *>(editor)) {
                    e->canvas()->mutableLayout().band(BandKind::Detail)->height = 250;
                    e->canvas()->select(-1, -1);
                    // Armed before the orientation changes, because the message box blocks there
                    // and only its own event loop can run this. Accepting the box lets
                    // setCurrentIndex return; without a box nothing is saved.
                    QTimer::singleShot(300, [] {
                        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                            shootScreen(box, u"designer-refusal.png"_s);
                            box->accept();
                        }
                    });
                    if (auto *orientation = e->findChild<QComboBox *>(u"orientation"_s))
                        orientation->setCurrentIndex(1);
                    // Takes the oversized height back once the refusal has been shown, before the
                    // editor closes.
                    e->canvas()->mutableLayout().band(BandKind::Detail)->height = 6.5;
                }
                editor->close();
            });
        });
        designer.addReport();
        designer.copyAdd();
        designer.setAsDefault();
        designer.move(200, 150);
        shootScreen(&designer, u"designer.png"_s);
    }
    {
        // Shown through shootScreen instead of exec, so no answer is waited for; the four buttons
        // are there to be seen together.
        QMessageBox question(QMessageBox::Question, main.windowTitle(), u"您确信要删除当前记录吗？"_s,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel, &main);
        question.move(500, 300);
        shootScreen(&question, u"messagebox.png"_s);
    }
    Database::close();
    return 0;
}
