#include "platform/report/ReportPreview.h"

#include "platform/dialogs/BusyPointer.h"

#include <QAction>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

namespace report {

ReportPreview::ReportPreview(TableReport report, QWidget* parent)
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
        toolbar->addSeparator();
        toolbar->addAction(m_savePdf);
    } else {
        addAction(m_savePdf);
    }
    connect(m_savePdf, &QAction::triggered, this, &ReportPreview::savePdfRequested);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        // Painted while the preview is being shown or set up: no events are let through meanwhile.
        const BusyPointer busy;
        report::render(m_report, printer);
    });
}

} // namespace report
