#pragma once

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class ReportRenderer;

// "报表预览": every printed report is shown here first; "打 印" sends it to a printer.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const ReportRenderer> renderer, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int currentPage() const;
    int pageCount() const;
    bool isPrinting() const { return m_printing; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

public Q_SLOTS:
    void printReport();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addButton(const QString &text, const QString &hint);
    void setBusy(bool busy);
    void updateStatus();
    // Shows `page` from its top edge: the preview widget itself centres a page, which
    // hides the title of a page taller than the window.
    void goToPage(int page);
    void keepTopInViewUntilMoved();

    std::shared_ptr<const ReportRenderer> m_renderer;
    std::unique_ptr<QPrinter> m_previewPrinter;
    QPrintPreviewWidget *m_preview = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_status = nullptr;
    bool m_printing = false;
    bool m_moved = false; // the user has scrolled or turned a page
};
