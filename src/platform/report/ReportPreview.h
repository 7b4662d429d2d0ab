#pragma once

#include "platform/report/TableReport.h"

#include <QPrintPreviewDialog>

class Dialogs;
class QAction;
class QPrinter;

namespace report {

// Qt's print preview of a table report on A4 paper, with its own print and page-setup buttons and one more button,
// "另存为 PDF", that only asks: the owner connects savePdfRequested, asks for a file name through its dialogs and
// writes the file with writePdf(). Printing and saving lead the toolbar, and the preview opens as wide as its
// toolbar where the screen allows. While the report is laid out and painted onto the preview's pages, the wait
// cursor is shown and the pages are counted in the title of the window the user looks at. Its 打印 opens the print
// dialog only with room for the descriptors that dialog takes, and otherwise says so through dialogs.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    ReportPreview(TableReport report, Dialogs& dialogs, QWidget* parent = nullptr);

    const TableReport& report() const { return m_report; }
    QAction* savePdfAction() const { return m_savePdf; }

Q_SIGNALS:
    void savePdfRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Lays the report out onto the preview's pages, counting them in a window's title meanwhile.
    void paintPages(QPrinter* printer);

    TableReport m_report;
    QAction* m_savePdf = nullptr;
    bool m_fitted = false;
};

} // namespace report
