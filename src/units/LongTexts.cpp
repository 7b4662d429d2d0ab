/*
 * Fills a window's long-text boxes and remembers which stored texts show was made to cut.
 * lossText, keepStored and saved read and narrow that record, so show runs first, keepStored
 * before each save, and saved after it.
 */
#include "units/LongTexts.h"

#include "platform/dialogs/WorkProgress.h"
#include "values/LongText.h"

#include <QPlainTextEdit>
#include <algorithm>
#include <optional>

namespace {

// Texts of more characters than this together take the window long enough to lay out that the wait cursor shows.
constexpr qsizetype LongLoadChars = 20000;

} // namespace

void LongTexts::show(QWidget* window, const QList<Text>& texts)
{
    m_cut.clear();
    qsizetype total = 0;
    // Each text counts for no more than it is shown with, so a huge stored text alone does not
    // force the wait cursor.
    for (const Text& t : texts)
        total += std::min(t.stored.size(), values::LongTextChars);
    std::optional<WorkProgress> work;
    if (total > LongLoadChars)
        work.emplace(window);
    for (const Text& t : texts) {
        if (values::isOverLong(t.stored)) {
            t.box->setPlainText(values::longTextKept(t.stored));
            // The full stored length is kept for the loss message.
            m_cut.append({t.box, t.field, t.label, t.stored.size()});
        } else {
            t.box->setPlainText(t.stored);
        }
        if (work)
            work->tick();
    }
}

QString LongTexts::lossText() const
{
    if (m_cut.isEmpty())
        return {};
    QString text = QStringLiteral("以下内容超过了本程序显示和保存的长度（%1 个字符），只显示了开头的 %1 个字符：\n")
                       .arg(values::LongTextChars);
    for (const Cut& c : m_cut)
        text += QStringLiteral("\n%1：共 %2 个字符").arg(c.label).arg(c.stored);
    text += QStringLiteral("\n\n不修改这些内容时，保存不会改动数据库中的全文；修改后保存，超出显示的部分将不再保存。");
    return text;
}

void LongTexts::keepStored(QVariantMap& values) const
{
    for (const Cut& c : m_cut)
        if (!c.box->document()->isModified())
            values.remove(c.field);
}

void LongTexts::saved(const QVariantMap& values)
{
    // A cut text whose field was written is no longer cut, so later saves include it.
    m_cut.removeIf([&values](const Cut& c) { return values.contains(c.field); });
}
