/*
 * Shows a report page by page and prints it on request. One renderer draws both: the preview
 * widget asks for its pages through paintRequested, while printReport() gives the renderer a
 * printer of its own. The navigation buttons go through goToPage(), which also refreshes the
 * status line. m_moved ends the automatic return to page 1, and m_printing holds the dialog open
 * during a print.
 */
#include "client/reports/preview/reportpreview.h"

#include "client/reports/engine/reportrenderer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTimer>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ReportPreview::ReportPreview(std::shared_ptr<const ReportRenderer> renderer, QWidget *parent)
    : QDialog(parent)
    , m_renderer(std::move(renderer))
    , m_previewPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(u"报表预览"_s);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // printReport() prepares its printer with the same call and layout, so preview and print start
    // from the same page set-up.
    ReportRenderer::preparePrinter(m_previewPrinter.get(), m_renderer->layout());

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The widget keeps the plain pointer and goes on using it, so the printer is a member and not
    // a local.
    m_preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) { m_renderer->print(printer); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updateStatus);

    connect(addButton(u"打 印"_s, u"打印报表"_s), &QAction::triggered, this, &ReportPreview::printReport);
    m_toolBar->addSeparator();
    connect(addButton(u"全 页"_s, u"整页预览报表"_s), &QAction::triggered, m_preview, &QPrintPreviewWidget::fitInView);
    connect(addButton(u"全 窗"_s, u"按窗口大小预览报表"_s), &QAction::triggered, m_preview, &QPrintPreviewWidget::fitToWidth);
    connect(addButton(u"100%"_s, u"按100%比例预览报表"_s), &QAction::triggered, this, [this] {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(1.0);
    });
    m_toolBar->addSeparator();
    connect(addButton(u"首 页"_s, u"第一页"_s), &QAction::triggered, this, [this] { goToPage(1); });
    connect(addButton(u"前 页"_s, u"前一页"_s), &QAction::triggered, this, [this] {
        // The clamp keeps the target in range: on page 1 it is qMax(1, 0) = 1, and on page 5 of 5
        // the next-page button gives qMin(5, 6) = 5.
        goToPage(qMax(1, m_preview->currentPage() - 1));
    });
    connect(addButton(u"后 页"_s, u"下一页"_s), &QAction::triggered, this, [this] {
        goToPage(qMin(m_preview->pageCount(), m_preview->currentPage() + 1));
    });
    connect(addButton(u"末 页"_s, u"最后一页"_s), &QAction::triggered, this, [this] {
        goToPage(m_preview->pageCount());
    });
    m_toolBar->addSeparator();
    connect(addButton(u" 关 闭 "_s, u"关闭"_s), &QAction::triggered, this, &ReportPreview::close);

    auto *statusBar = new QStatusBar(this);
    m_status = new QLabel(statusBar);
    statusBar->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(statusBar);
    resize(1000, 760);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_preview->fitToWidth();
    // actionTriggered reports what the user does with the scroll bar, not the setValue() calls in
    // goToPage(), so the program's own scrolling does not set m_moved. The view is internal to the
    // preview widget, hence the search and the null test.
    if (auto *view = m_preview->findChild<QGraphicsView *>())
        connect(view->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_moved = true; });
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
ReportPreview::~ReportPreview() = default;

void ReportPreview::goToPage(int page)
{
    // This sets the widget's own page number; the scrolling below then corrects where the page
    // lands in the window.
    m_preview->setCurrentPage(page);
    if (auto *view = m_preview->findChild<QGraphicsView *>(); view && view->scene()) {
        QList<QRectF> pages;
        // Top-level scene items are taken as the pages; items inside a page have a parent and are
        // skipped.
        for (const QGraphicsItem *item : view->scene()->items())
            if (!item->parentItem())
                pages << item->sceneBoundingRect();
        // items() does not promise page order, so the rectangles are sorted by top, then by left.
        // Index page - 1 then belongs to `page`.
        std::sort(pages.begin(), pages.end(), [](const QRectF &a, const QRectF &b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        // Page 1 goes to the very start of the scroll range. Page 3 takes pages[2] and brings a 1
        // x 1 spot at its top left corner into view, with a vertical margin of 20. A number past
        // the end of the list scrolls nothing.
        if (page == 1)
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        else if (page - 1 < pages.size())
            view->ensureVisible(QRectF(pages.at(page - 1).topLeft(), QSizeF(1, 1)), 0, 20);
    }
    updateStatus();
}

// The zero timer waits until the current show or resize has been handled. m_moved is tested when
// the timer fires, so a scroll made in between still counts.
void ReportPreview::keepTopInViewUntilMoved()
{
    // The window manager may size the window more than once while it opens.
    QTimer::singleShot(0, this, [this] {
        if (!m_moved)
            goToPage(1);
    });
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    keepTopInViewUntilMoved();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    keepTopInViewUntilMoved();
}

QAction *ReportPreview::addButton(const QString &text, const QString &hint)
{
    QAction *action = m_toolBar->addAction(text);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

int ReportPreview::currentPage() const
{
    return m_preview->currentPage();
}

int ReportPreview::pageCount() const
{
    return m_renderer->pageCount();
}

void ReportPreview::updateStatus()
{
    // The widget can report page 0 while it has no pages yet, and the label then shows 1. The
    // total comes from the renderer and does not depend on the preview.
    m_status->setText(u"第 %1 页，共 %2 页"_s.arg(qMax(1, m_preview->currentPage())).arg(m_renderer->pageCount()));
}

// Calls come in pairs: each true pushes an override cursor that one false must pop, or the wait
// cursor stays for the whole application.
void ReportPreview::setBusy(bool busy)
{
    m_printing = busy;
    m_toolBar->setEnabled(!busy);
    m_preview->setEnabled(!busy);
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_status->setText(u"正在打印..."_s);
    } else {
        QApplication::restoreOverrideCursor();
        updateStatus();
    }
}

void ReportPreview::printReport()
{
    // A separate printer keeps the choices made in the print dialog away from the preview's
    // printer. It is prepared before the dialog opens, and cancelling returns before anything is
    // marked busy.
    QPrinter printer(QPrinter::HighResolution);
    ReportRenderer::preparePrinter(&printer, m_renderer->layout());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(u"打印报表"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setBusy(true);
    m_renderer->print(&printer);
    setBusy(false);
}

void ReportPreview::reject()
{
    // Esc calls reject() without a close event, so the test in closeEvent() alone would not stop
    // it.
    if (!m_printing)
        QDialog::reject();
}

void ReportPreview::closeEvent(QCloseEvent *event)
{
    // A print in progress finishes before the preview goes away.
    if (m_printing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
