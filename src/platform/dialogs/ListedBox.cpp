#include "platform/dialogs/ListedBox.h"
#include "platform/dialogs/ScreenFit.h"
#include "values/QuotedText.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

ListedBox::ListedBox(QWidget* parent, const QString& title, const QString& text, const QStringList& entries, int icon)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ListedBox"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("VELK") : title);
    setSizeGripEnabled(true);

    auto* head = new QHBoxLayout;
    const QIcon shownIcon = [&] {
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
    auto* textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("text"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    head->addWidget(textLabel, 1);

    m_list = new QPlainTextEdit(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setReadOnly(true); // selectable and copied with Ctrl+C, not changed
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The list's text made in one string: a list of a hundred thousand entries is not held a second time.
    qsizetype length = entries.size();
    for (const QString& e : entries)
        length += e.size();
    QString all;
    all.reserve(length);
    for (const QString& e : entries) {
        if (!all.isEmpty() || &e != &entries.front())
            all += QLatin1Char('\n');
        all += listedLine(e);
    }
    m_list->setPlainText(all);

    m_copy = new QPushButton(QStringLiteral("复制(&C)"), this);
    m_copy->setObjectName(QStringLiteral("copy"));
    m_copy->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_list->toPlainText()); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    m_ok->setFocus();
}

void ListedBox::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // The list scrolls, the buttons stay in view.
        const QSize room = ScreenFit::room(this);
        resize(QSize(640, 480).expandedTo(minimumSizeHint()).boundedTo(room));
    }
    QDialog::setVisible(visible);
    if (visible)
        ScreenFit::keepOnScreen(this);
}
