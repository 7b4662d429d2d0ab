#pragma once

// The start of a fresh process's first Word export or import (see WindowBenchMain.h): the program folder the parent
// made, scripted dialogs, and what the main window starts once it has painted (MDIFrmVELK::prepareDocumentWork).
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "platform/docengine/WordApplication.h"
#include "word_export/frmConvert.h"
#include "word_import/frmWordToDbs.h"

#include <QElapsedTimer>
#include <QTest>

class FreshDocumentSession
{
public:
    explicit FreshDocumentSession(const QString& folder)
    {
        TestProgramFolder::useExisting(folder);
        docengine::WordApplication::setDialogs(&dialogs);
        m_sinceStart.start();
        frmConvert::prepare(MyGlobal::ProgramFolder);
        frmWordToDbs::prepare();
    }
    ~FreshDocumentSession() { docengine::WordApplication::setDialogs(nullptr); }

    // A user needs seconds from the program's start to a click on 转换: waits up to two for the preparation. Returns
    // the time from the start to its end in ms, or -1 when it took longer.
    double awaitPreparation()
    {
        const bool prepared = QTest::qWaitFor([] { return docengine::WordApplication::isPrepared(); }, 2000);
        return prepared ? m_sinceStart.nsecsElapsed() / 1e6 : -1;
    }

    ScriptedDialogs dialogs;

private:
    QElapsedTimer m_sinceStart;
};
