#include "app/UiConventions.h"
#include "platform/dialogs/FileTypesByName.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>

namespace {

const char OneLineRulesProperty[] = "velkOneLineRules";

// A line break in a one-line box becomes one blank; CR LF counts as one break.
QString flattened(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar(0x2028), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char(' '));
    return text;
}

bool hasLineBreak(const QString& text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
            return true;
    return false;
}

void applyOneLineRules(QLineEdit* edit)
{
    if (edit->property(OneLineRulesProperty).toBool())
        return;
    edit->setProperty(OneLineRulesProperty, true);
    // textEdited comes only from the user (typing, paste, drop), never from code: stored values are shown as
    // they are.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (!hasLineBreak(text))
            return;
        const int cursor = edit->cursorPosition();
        const QString flat = flattened(text);
        edit->setText(flat);
        edit->setCursorPosition(std::min<int>(cursor - int(text.size() - flat.size()), int(flat.size())));
        // Tell the window the edit as it now stands, as if it had been typed so.
        Q_EMIT edit->textEdited(flat);
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (edit->isReadOnly() && !edit->hasFocus())
            edit->setCursorPosition(0);
    });
    if (edit->isReadOnly())
        edit->setCursorPosition(0);
}

class OneLineRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                applyOneLineRules(edit);
        return false;
    }
};

// The Chinese face names the windows and the documents' fonts ask for. Without the substitution fontconfig picks
// a generic face for an unknown name (a serif one for the Song faces) and draws the Chinese from a fallback.
const char16_t* const ChineseFaceNames[] = {u"宋体",     u"新宋体",          u"SimSun",   u"NSimSun",
                                            u"黑体",     u"SimHei",          u"楷体",     u"楷体_GB2312",
                                            u"KaiTi",    u"KaiTi_GB2312",    u"仿宋",     u"仿宋_GB2312",
                                            u"FangSong", u"FangSong_GB2312", u"微软雅黑", u"Microsoft YaHei"};

void installInterfaceFace(QApplication& app)
{
    const QString family = UiConventions::interfaceFamily();
    for (const char16_t* name : ChineseFaceNames)
        QFont::insertSubstitution(QString::fromUtf16(name), family);
    QFont font = QApplication::font();
    font.setFamilies({family});
    app.setFont(font);
}

} // namespace

namespace UiConventions {

QString interfaceFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

void install(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), folder))
        QApplication::installTranslator(translator);
    else
        delete translator; // without the package the dialogs stay in English; the program itself still runs
    app.installEventFilter(new OneLineRules(&app));
    FileTypesByName::installForApplication(app);
    installInterfaceFace(app);
}

} // namespace UiConventions
