/*
 * Builds a fixed-size about box from labels, a rule and two buttons, placed by hand rather than by
 * a layout. Every position is given in twips and turned into pixels for this window by
 * units::twipsX and twipsY, so the whole picture scales with the screen's resolution. The window's
 * only actions are closing through cmdOK and a message from cmdSysInfo, which goes through the
 * injected Dialogs object.
 */
#include "app/frmAbout.h"

#include "app/AppIcon.h"
#include "app/DialogFrame.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Creates the label in the given font family and point size, then sizes it to its text, so callers
// only have to move it.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QString& family, qreal points)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont font(family);
    font.setPointSizeF(points);
    l->setFont(font);
    l->adjustSize();
    return l;
}

} // namespace

frmAbout::frmAbout(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    using units::twipsX;
    using units::twipsY;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 Velk..."));

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(AppIcon::icon().pixmap(32, 32));
    picIcon->adjustSize();
    picIcon->move(twipsX(this, 240), twipsY(this, 240));

    lblTitle = label(this, "lblTitle", QStringLiteral("Ostrel"), QStringLiteral("宋体"), 27.75);
    lblTitle->move(twipsX(this, 2280), twipsY(this, 360));
    lblDescription = label(this, "lblDescription", QStringLiteral("Velk"), QStringLiteral("隶书"), 18);
    lblDescription->move(twipsX(this, 1560), twipsY(this, 1440));
    lblVersion = label(this, "lblVersion", QStringLiteral("《Tarsk》Ver 2006"), QStringLiteral("Tahoma"), 15.75);
    lblVersion->move(twipsX(this, 1920), twipsY(this, 2160));

    // An etched rule: a grey line over a white one.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // Only the top and the width come from twips; the height stays two pixels, which is just
    // enough for the sunken HLine to draw both of its tones.
    Line1->setGeometry(0, twipsY(this, 3480), twipsX(this, 6960), 2);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, cmdOK is the one Enter presses.
    cmdOK->setDefault(true);
    cmdOK->adjustSize();
    cmdOK->move(twipsX(this, 5760), twipsY(this, 3720));

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Without auto-default, giving this button focus does not take Enter away from cmdOK.
    cmdSysInfo->setAutoDefault(false);
    cmdSysInfo->adjustSize();
    cmdSysInfo->move(twipsX(this, 5520), twipsY(this, 4560));

    // The window is 4305 twips high, so cmdSysInfo, placed at 4560, starts beyond its bottom edge.
    DialogFrame::makeFixed(this, twipsX(this, 6960), twipsY(this, 4305));

    // Enter presses cmdOK (the default button); Esc rejects; both close the window.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::StartSysInfo()
{
    // The message has no icon and a single Ok button, which is also its default.
    m_dialogs.message(this, {QStringLiteral("System Information Is Unavailable At This Time"), QStringLiteral("VELK"),
                             Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}
