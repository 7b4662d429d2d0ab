#pragma once

// The start of a fresh process that times one of the program's tool windows (see WindowBenchMain.h): the program
// folder the parent made, and the program's main window shown and painted, with what it starts after its first paint
// (MDIFrmVELK::prepareDocumentWork) ended, as a user finds the program on choosing a window from its menu. Qt's first
// window of the process (its style, fonts and backing store) is then paid for by the main window, as in the program,
// not by the tool window timed.
#include "TestProgramFolder.h"

#include "app/MDIFrmVELK.h"
#include "platform/docengine/WordApplication.h"

#include <QTest>
#include <memory>

class FreshMainWindow
{
public:
    explicit FreshMainWindow(const QString& folder)
    {
        TestProgramFolder::useExisting(folder);
        docengine::WordApplication::setDialogs(&dialogs);
        main = std::make_unique<MDIFrmVELK>(dialogs);
        main->show();
        (void)QTest::qWaitForWindowExposed(main.get()); // offscreen windows are exposed at once
        // The preparation starts once the window has painted and set its icon; a user takes seconds to a menu item.
        (void)QTest::qWaitFor([this] { return !main->windowIcon().isNull(); }, 2000);
        (void)QTest::qWaitFor([] { return docengine::WordApplication::isPrepared(); }, 5000);
    }
    ~FreshMainWindow()
    {
        main.reset();
        docengine::WordApplication::setDialogs(nullptr);
    }

    // A tool window as the menu opens it: over the main window and modal to it (shown, where the menu runs it).
    template <class Window> std::unique_ptr<Window> make()
    {
        auto window = std::make_unique<Window>(dialogs, main.get());
        window->setWindowModality(Qt::WindowModal);
        return window;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<MDIFrmVELK> main;
};
