#include "platform/report/ReportPreview.h"

#include "platform/dialogs/PreviewPrinting.h"
#include "platform/dialogs/ScreenFit.h"
#include "platform/dialogs/WorkProgress.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>

namespace report {

ReportPreview::ReportPreview(TableReport report, Dialogs& dialogs, QWidget* parent)
    : QPrintPreviewDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("打印预览 - ") + m_report.titleLines.value(0));
    printer()->setPageSize(QPageSize(QPageSize::A4));
    printer()->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer()->setDocName(m_report.titleLines.value(0));

    m_savePdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("另存为 PDF"), this);
    m_savePdf->setObjectName(QStringLiteral("actSavePdf"));
    m_savePdf->setToolTip(QStringLiteral("把报表保存为 PDF 文件"));
    if (auto* toolbar = findChild<QToolBar*>()) {
        // 打印 and 另存为 PDF lead the toolbar, so a narrow screen puts the view commands behind "»", never these.
        QAction* print = ScreenFit::toolBarAction(toolbar, QCoreApplication::translate("QPrintPreviewDialog", "Print"));
        if (print) {
            PreviewPrinting::printWithRoomForFiles(this, print, dialogs);
            ScreenFit::leadToolBar(toolbar, {print, m_savePdf});
        } else {
            toolbar->addSeparator();
            toolbar->addAction(m_savePdf);
        }
    } else {
        addAction(m_savePdf);
    }
    connect(m_savePdf, &QAction::triggered, this, &ReportPreview::savePdfRequested);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
}

void ReportPreview::paintPages(QPrinter* printer)
{
    // The pages are counted in the title of the window the user looks at: the one the command came from while the
    // preview is being opened, the preview itself when it lays the report out again (a new page setup).
    QWidget* shown = isVisible() || !parentWidget() ? this : parentWidget()->window();
    // The pages the preview shows are deleted as the painting begins: it must not paint them until it has the new ones.
    auto* view = findChild<QPrintPreviewWidget*>();
    const bool updates = view && view->updatesEnabled();
    if (view)
        view->setUpdatesEnabled(false);
    const QString title = shown->windowTitle();
    {
        WorkProgress work(shown, [shown, title](int page, int pages) {
            shown->setWindowTitle(report::countedPagesTitle(title, QStringLiteral("正在生成预览"), page, pages));
        });
        report::render(m_report, printer, [&work](int page, int pages) {
            if (page == 0)
                work.setTotal(pages);
            work.setDone(page);
        });
    }
    shown->setWindowTitle(title);
    if (view)
        view->setUpdatesEnabled(updates);
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QPrintPreviewDialog::showEvent(event);
    if (m_fitted)
        return;
    m_fitted = true;
    // As wide as the whole toolbar and three quarters of the screen high, within the screen's room.
    auto* toolbar = findChild<QToolBar*>();
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int wanted = (toolbar ? toolbar->sizeHint().width() : 0) + margins.left() + margins.right() + 8;
    const QRect room = screen()->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize size(std::min(room.width() - frame.width(), std::max(width(), wanted)),
                     std::min(room.height() - frame.height(), std::max(height(), room.height() * 3 / 4)));
    resize(size);
    const QRect placed(pos(), size + frame);
    move(std::clamp(placed.x(), room.left(), std::max(room.left(), room.right() + 1 - placed.width())),
         std::clamp(placed.y(), room.top(), std::max(room.top(), room.bottom() + 1 - placed.height())));
}

} // namespace report
