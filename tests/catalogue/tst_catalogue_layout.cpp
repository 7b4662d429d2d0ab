// The catalogue at its smallest: every control of the top strip keeps the room it needs.

#include "CatalogueFixture.h"
#include "UserInput.h"

#include "catalogue/frmVELK.h"
#include "platform/dialogs/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace catalogue_test;

class tst_catalogue_layout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topStripFitsAtMinimumWidth()
    {
        TestProgramFolder folder;
        frmVELK window(folder.dialogs);
        window.setWindowState(Qt::WindowNoState);
        QVERIFY(showActive(&window));
        window.resize(window.minimumSize());
        QCoreApplication::processEvents();
        QCOMPARE(window.width(), units::twipsX(&window, 10500));

        auto* year = child<QComboBox>(&window, "cboYear");
        // The box is at least as wide as it asks to be, so its arrow and a four-digit year are shown whole.
        QVERIFY2(year->width() >= year->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(year->width()).arg(year->minimumSizeHint().width())));
        QStyleOptionComboBox option;
        option.initFrom(year);
        const QRect arrow = year->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, year);
        QVERIFY(year->rect().contains(arrow));
        const QRect inFrame(year->mapTo(&window, QPoint(0, 0)), year->size());
        auto* frame = qobject_cast<QGroupBox*>(year->parentWidget());
        QVERIFY2(QRect(frame->mapTo(&window, QPoint(0, 0)), frame->size()).contains(inFrame),
                 qPrintable(QStringLiteral("frame %1+%2 box %3+%4 window %5")
                                .arg(frame->mapTo(&window, QPoint(0, 0)).x())
                                .arg(frame->width())
                                .arg(inFrame.x())
                                .arg(inFrame.width())
                                .arg(window.width())));
        // Every button of the strip lies inside the window and shows its caption whole.
        QVERIFY(window.layout()->minimumSize().width() <= window.width());
        for (const char* name :
             {"cmdLoad", "cmdQuery", "cmdAdd", "cmdEdit", "cmdDelete", "cmdOK", "cmdCancel", "cmdClose", "cmdNext"}) {
            auto* b = child<QPushButton>(&window, name);
            QVERIFY2(window.rect().contains(QRect(b->mapTo(&window, QPoint(0, 0)), b->size())), name);
            QString caption = b->text();
            caption.remove(QLatin1Char('&'));
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(caption) + 8, name);
        }
    }
};

QTEST_MAIN(tst_catalogue_layout)
#include "tst_catalogue_layout.moc"
