/*
 * Shows local HTML help in a QTextBrowser, with contents, back and close buttons above it.
 * Relative links resolve against the contents page's folder through the browser's search path. The
 * browser does not follow links on its own; a handler loads only relative or local-file URLs, and
 * the contents button and the constructor both reload the contents page through showContents().
 */
#include "app/frmHelpViewer.h"

#include "app/AppIcon.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

frmHelpViewer::frmHelpViewer(const QString& contentsPage, QWidget* parent)
    : QDialog(parent), m_contentsPage(contentsPage)
{
    setObjectName(QStringLiteral("frmHelpViewer"));
    setWindowTitle(QStringLiteral("帮助"));
    setWindowIcon(AppIcon::icon());
    // Made a separate top-level window with minimise and maximise buttons, rather than a plain
    // dialog frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);

    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setOpenExternalLinks(false);
    // Relative page and image names are looked up in the folder that holds the contents page.
    txtHelp->setSearchPaths({QFileInfo(contentsPage).absolutePath()});

    auto* contents = new QPushButton(QStringLiteral("目录"), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    auto* back = new QPushButton(QStringLiteral("后退"), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    // Starts disabled; backwardAvailable enables it once the history holds a page to go back to.
    back->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(txtHelp);
    resize(720, 540);

    connect(contents, &QPushButton::clicked, this, &frmHelpViewer::showContents);
    connect(back, &QPushButton::clicked, txtHelp, &QTextBrowser::backward);
    connect(txtHelp, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Only our own pages are followed; a link elsewhere is ignored rather than handed to another program.
    txtHelp->setOpenLinks(false);
    // An http or mailto link fails both tests and is dropped with no message.
    connect(txtHelp, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isRelative() || url.isLocalFile())
            txtHelp->setSource(url);
    });

    // The contents page becomes the first entry of the browser's history.
    showContents();
}

void frmHelpViewer::showContents()
{
    txtHelp->setSource(QUrl::fromLocalFile(m_contentsPage));
}
