/*
 * ListedLines turns the moved-in entries into lines where they lie and serves them as a read-only
 * flat list model. Its text() joins all lines, or chosen rows, with newlines for copying.
 * ListedBox builds the dialog: an optional standard icon with a wrapped, selectable text above a
 * LinesView of the model, and the buttons 复制 and 确定. The view's delegate makes every row as wide
 * as widestLine's estimate, so long lines scroll sideways. On first showing, the box sizes itself
 * within its screen's room and is kept on screen.
 */
#include "platform/dialogs/ListedBox.h"
#include "platform/dialogs/ScreenFit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <utility>

ListedLines::ListedLines(ListedEntries entries, QObject* parent)
    : QAbstractListModel(parent), m_lines(std::move(entries))
{
    m_lines.makeLines();
}

int ListedLines::rowCount(const QModelIndex& parent) const
{
    // A flat list: no valid index has children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ListedLines::data(const QModelIndex& index, int role) const
{
    // Rows past the end give an empty variant instead of reaching line().
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return line(index.row()).toString();
}

QString ListedLines::text(QList<int> rows) const
{
    // Empty rows means all lines. The length (characters plus one newline each) is summed first,
    // so the result is allocated once.
    if (rows.isEmpty()) {
        qsizetype length = 0;
        for (qsizetype row = 0; row < m_lines.size(); ++row)
            length += m_lines.at(row).size() + 1;
        QString all;
        all.reserve(length);
        for (qsizetype row = 0; row < m_lines.size(); ++row) {
            if (row > 0)
                all += QLatin1Char('\n');
            all += m_lines.at(row);
        }
        return all;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QString text;
    for (const int row : rows) {
        // Every row but the first is preceded by a newline. Testing the row against the front
        // keeps an empty first line from swallowing the separator.
        if (!text.isEmpty() || row != rows.front())
            text += QLatin1Char('\n');
        text += line(row);
    }
    return text;
}

namespace {

// The width of the widest line, or a little more: the longest lines measured, as long as a line could still be
// wider than the widest measured (no character is wider than the widest of the font's full-width ones), up to a
// few hundred of them; the lines after those are taken at the most they could be.
int widestLine(const ListedLines& lines, const QFontMetrics& metrics)
{
    constexpr int Measured = 200;
    std::vector<int> rows(size_t(lines.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    // Longest strings first, so the loop can stop once a line's greatest possible width cannot
    // beat the widest already measured.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return lines.line(a).size() > lines.line(b).size(); });
    // An upper bound on one character's width: the largest of a CJK ideograph, a full-width letter
    // and the font's maximum width.
    const int em = std::max(
        {metrics.horizontalAdvance(QChar(0x4E00)), metrics.horizontalAdvance(QChar(0xFF37)), metrics.maxWidth()});
    int widest = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringView line = lines.line(rows[i]);
        const qsizetype most = std::min<qsizetype>(line.size() * qsizetype(em), QWIDGETSIZE_MAX);
        // Later rows are no longer, so none can be wider. For example, widest 300 px with em 16:
        // an 18-character line bounded at 288 ends the search.
        if (most <= widest)
            break;
        // After 200 measured lines the next one's upper bound is taken as the width, an
        // overestimate that spares further measuring.
        if (i == Measured)
            return int(most);
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    }
    return widest;
}

// The list's rows: all as wide as the widest line (the view takes the first row's size for all of them), so that a
// long line scrolls into sight; Ctrl+C copies the selected rows, not the current one alone.
class LinesView : public QListView
{
public:
    // The delegate is parented to the view, which owns it.
    explicit LinesView(QWidget* parent) : QListView(parent) { setItemDelegate(m_rows = new Rows(this)); }

    void setRowWidth(int width) { m_rows->width = width; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only the copy key sequence is taken over; every other key keeps the list view's
        // handling.
        if (event != QKeySequence::Copy) {
            QListView::keyPressEvent(event);
            return;
        }
        QList<int> rows;
        // Every row of every selected range; text() puts them in order and drops duplicates.
        for (const QItemSelectionRange& range : selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.append(row);
        // With nothing selected, the current row is copied alone.
        if (rows.isEmpty() && currentIndex().isValid())
            rows.append(currentIndex().row());
        if (!rows.isEmpty())
            QApplication::clipboard()->setText(static_cast<const ListedLines*>(model())->text(rows));
        event->accept();
    }

private:
    class Rows : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            const QSize size = QStyledItemDelegate::sizeHint(option, index);
            // The widest line plus a space's width on each side, never narrower than the
            // delegate's own hint.
            return {std::max(size.width(), width + 2 * option.fontMetrics.horizontalAdvance(QLatin1Char(' '))),
                    size.height()};
        }
        int width = 0;
    };
    Rows* m_rows;
};

} // namespace

ListedBox::ListedBox(QWidget* parent, const QString& title, const QString& text, ListedEntries entries, int icon)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ListedBox"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("VELK") : title);
    setSizeGripEnabled(true);

    auto* head = new QHBoxLayout;
    const QIcon shownIcon = [&] {
        // The int is read as a QMessageBox::Icon; any other value gives no icon and no icon label.
        switch (QMessageBox::Icon(icon)) {
        case QMessageBox::Information:
            return style()->standardIcon(QStyle::SP_MessageBoxInformation);
        case QMessageBox::Warning:
            return style()->standardIcon(QStyle::SP_MessageBoxWarning);
        case QMessageBox::Critical:
            return style()->standardIcon(QStyle::SP_MessageBoxCritical);
        case QMessageBox::Question:
            return style()->standardIcon(QStyle::SP_MessageBoxQuestion);
        default:
            return QIcon();
        }
    }();
    if (!shownIcon.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("icon"));
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(shownIcon.pixmap(extent, extent));
        iconLabel->setAlignment(Qt::AlignTop);
        head->addWidget(iconLabel);
    }
    auto* textLabel = new QLabel(ScreenFit::wrappable(text, fontMetrics(), ScreenFit::boxTextWidth(parent)), this);
    textLabel->setObjectName(QStringLiteral("text"));
    // Plain text, so markup characters in the message show as they are.
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    head->addWidget(textLabel, 1);

    m_lines = new ListedLines(std::move(entries), this);
    auto* view = new LinesView(this);
    m_list = view;
    m_list->setObjectName(QStringLiteral("list"));
    // One row a line, each of the one height: the view lays out only the rows in sight, and holds nothing of its
    // own for the others.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setModel(m_lines);
    // Measured with the list's own font, once the model is set.
    view->setRowWidth(widestLine(*m_lines, m_list->fontMetrics()));

    m_copy = new QPushButton(QStringLiteral("复制(&C)"), this);
    m_copy->setObjectName(QStringLiteral("copy"));
    // Not auto-default, so Enter goes to 确定 even when 复制 has focus.
    m_copy->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_lines->text()); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Focus starts on 确定, so Enter or Space closes the box at once.
    m_ok->setFocus();
}

void ListedBox::setVisible(bool visible)
{
    // Sized only when it goes from hidden to shown, so showing it again while visible keeps a size
    // the user dragged.
    if (visible && !isVisible()) {
        // The list scrolls, the buttons stay in view.
        const QSize room = ScreenFit::room(this);
        // For example, room 1200×700 with a minimum of 300×200 gives 640×480; room 500×400 gives
        // 500×400.
        resize(QSize(640, 480).expandedTo(minimumSizeHint()).boundedTo(room));
    }
    QDialog::setVisible(visible);
    // Kept on its screen after every showing, not only the first.
    if (visible)
        ScreenFit::keepOnScreen(this);
}
