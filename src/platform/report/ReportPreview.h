#pragma once

#include "platform/report/TableReport.h"

#include <QPrintPreviewDialog>

class QAction;

namespace report {

// Qt's print preview of a table report on A4 paper, with its own print and page-setup buttons and one more button,
// "另存为 PDF", that only asks: the owner connects savePdfRequested, asks for a file name through its dialogs and
// writes the file with writePdf(). Printing and saving lead the toolbar, and the preview opens as wide as its
// toolbar where the screen allows.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(TableReport report, QWidget* parent = nullptr);

    const TableReport& report() const { return m_report; }
    QAction* savePdfAction() const { return m_savePdf; }

Q_SIGNALS:
    void savePdfRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TableReport m_report;
    QAction* m_savePdf = nullptr;
    bool m_fitted = false;
};

} // namespace report
