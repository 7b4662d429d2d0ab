/*
 * Imports the ticked projects of an exchange file into the system database one by one under a
 * progress bar, then turns the tallies into the closing message. For each row, run checks the
 * target number, asks before overwriting, gathers the side-file copies and hands the project to an
 * ImportStore::ProjectWriter. The writer's settle() returns outcomes, which the settle lambda
 * counts into Result and reports. settle(true) runs before every box the loop shows and once after
 * the loop, and settle(false) runs after each accepted write. close() then fills result.text and
 * result.icon.
 */
#include "exchange/ExchangeImportRun.h"

#include "core/MyGlobal.h"
#include "core/ProjectNumberRule.h"
#include "core/SideFiles.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "exchange/ImportListModel.h"
#include "exchange/ImportStore.h"
#include "platform/dialogs/WorkProgress.h"
#include "platform/files/AtomicFile.h"
#include "values/QuotedText.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>
#include <memory>

namespace {

const QString Caption = QStringLiteral("数据导入");
const QString ErrorTitle = QStringLiteral("错误信息");

// The projects a box names: the first ten of them, then how many there are in all.
QString namedProjects(const QStringList& numbers)
{
    // With twelve numbers, the text is the first ten, each in quotes and joined by '、', then
    // "等共12个项目"; with three, it is just 'A'、'B'、'C'.
    constexpr int Named = 10;
    QString text = QLatin1Char('\'') + numbers.mid(0, Named).join(QStringLiteral("'、'")) + QLatin1Char('\'');
    if (numbers.size() > Named)
        text += QStringLiteral("等共%1个项目").arg(numbers.size());
    return text;
}

} // namespace

ExchangeImportRun::Result ExchangeImportRun::run(db::Database& file, const QString& filePath,
                                                 const ImportListModel& list, bool copySideFiles)
{
    Result result;
    // With nothing ticked, the user is told so and the result returns before ran is set.
    const QList<int> ticked = list.tickedRows();
    if (ticked.isEmpty()) {
        m_dialogs.inform(m_parent, QStringLiteral("你尚未选中需要进行数据转换的记录！"), Caption);
        return result;
    }
    // selected counts every ticked row, so rows skipped or left by a cancel appear later as 未处理.
    result.selected = int(ticked.size());
    const QString sourceFolder = QFileInfo(filePath).absolutePath();
    {
        // The braces end the progress work before close() builds the summary.
        WorkProgress work(progressBar);
        work.setTotal(int(ticked.size()));
        int done = 0;
        std::unique_ptr<ImportStore::ProjectWriter> writer;
        int numberSize = 0; // of 申报书.项目编号, for the rule of project numbers
        try {
            numberSize = m_system.declaredSize(QStringLiteral("申报书"), QStringLiteral("项目编号"));
            writer = std::make_unique<ImportStore::ProjectWriter>(m_system, file, MyGlobal::ProgramFolder);
        } catch (const db::DbError& e) {
            // When the writer cannot be made, the bar is hidden and the run ends before any row,
            // with ran unset.
            if (progressBar)
                progressBar->setVisible(false);
            m_dialogs.critical(m_parent, e.message(), ErrorTitle);
            return result;
        }
        const auto settle = [&](bool now) {
            // The projects not stored, one box for each reason, in their order.
            QList<QPair<QString, QStringList>> lost;
            // A committed outcome with an error means the data went in but a document copy failed.
            // It counts as failed and gets a box of its own, but is not added to failedProjects.
            for (const ImportStore::Outcome& o : writer->settle(now)) {
                if (o.committed && o.cut)
                    result.cutProjects.append(o.targetNo);
                if (o.committed && o.error.isEmpty()) {
                    ++(o.overwrite ? result.overwritten : result.added);
                    continue;
                }
                ++result.failed;
                if (!o.committed)
                    result.failedProjects.append(o.targetNo);
                if (o.committed) {
                    m_dialogs.critical(m_parent,
                                       QStringLiteral("项目'%1'的数据已经导入，但文档没有复制成功：").arg(o.targetNo) +
                                           o.error,
                                       ErrorTitle);
                    continue;
                }
                // Outcomes not committed are grouped by their error text, so three projects
                // failing for one reason give a single box naming all three.
                auto same = std::find_if(lost.begin(), lost.end(), [&](const auto& l) { return l.first == o.error; });
                if (same == lost.end())
                    lost.append({o.error, {o.targetNo}});
                else
                    same->second.append(o.targetNo);
            }
            for (const auto& [reason, numbers] : lost)
                m_dialogs.critical(
                    m_parent,
                    QStringLiteral("项目%1导入失败，数据库中的数据保持原样。\n").arg(namedProjects(numbers)) + reason,
                    ErrorTitle);
        };
        // done counts every row reached, skipped ones too, so the bar advances once per row.
        for (const int row : ticked) {
            work.setDone(++done);
            const QString sourceNo = list.fileNumber(row);
            const QString targetNo = list.number(row);
            // A refused number is counted as failed without reaching the writer.
            const QString refused = ProjectNumberRule::refused(targetNo, numberSize);
            if (!refused.isEmpty()) {
                settle(true);
                m_dialogs.critical(
                    m_parent,
                    QStringLiteral("项目编号'%1'不能使用：%2。这个项目没有导入。").arg(quotedValue(targetNo), refused),
                    Caption);
                ++result.failed;
                result.failedProjects.append(targetNo);
                continue;
            }
            // No leaves the row to 未处理; Cancel or a closed box ends the loop, leaving the
            // remaining rows unprocessed.
            const bool overwrite = writer->exists(targetNo);
            if (overwrite) {
                settle(true);
                const auto answer = m_dialogs.message(
                    m_parent, {QStringLiteral("项目编号='") + targetNo + QStringLiteral("'已经存在，是否覆盖？"),
                               Caption, Dialogs::Icon::None, Dialogs::Buttons::YesNoCancel, Dialogs::Button::No});
                if (answer == Dialogs::Button::No)
                    continue;
                if (answer != Dialogs::Button::Yes)
                    break;
            }
            QList<ImportStore::SideCopy> sideFiles;
            if (copySideFiles) {
                // A source number that cannot name a file only drops the documents. The project is
                // still written, and sideFilesSkipped keeps the run from reading as complete.
                const QString sourceRefused = SideFiles::refusal(sourceNo);
                if (!sourceRefused.isEmpty()) {
                    settle(true);
                    m_dialogs.inform(m_parent,
                                     QStringLiteral("数据文件中的项目编号'%1'不能用作文档的文件名：%2。"
                                                    "这个项目的wrd文档不复制。")
                                         .arg(sourceNo, sourceRefused),
                                     Caption);
                    result.sideFilesSkipped = true;
                } else {
                    for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
                        const QString source = QDir(sourceFolder).filePath(SideFiles::fileName(sourceNo, kind));
                        const QString target = *SideFiles::path(MyGlobal::ProgramFolder, targetNo, kind);
                        // Never over a file the run reads.
                        if (db::isDatabaseFile(target, MyGlobal::DatabasePath) || files::sameFile(target, filePath))
                            continue;
                        sideFiles.append({source, target});
                    }
                }
            }
            ImportStore::Failure failure;
            // A refused write is counted here, and its box puts the failing table first when the
            // writer names one.
            if (!writer->write(sourceNo, targetNo, overwrite, sideFiles, &failure)) {
                ++result.failed;
                result.failedProjects.append(targetNo);
                settle(true);
                m_dialogs.critical(m_parent,
                                   QStringLiteral("项目'%1'导入失败，数据库中的数据保持原样。\n").arg(targetNo) +
                                       (failure.table.isEmpty() ? QString() : failure.table + QStringLiteral("：")) +
                                       failure.message,
                                   ErrorTitle);
                continue;
            }
            settle(false);
        }
        // The last settle(true) takes whatever outcomes remain after the loop.
        settle(true);
    }
    // ran is set only for a run that reached the loop.
    result.ran = true;
    close(result);
    return result;
}

void ExchangeImportRun::close(Result& result)
{
    const QString end = QStringLiteral("\n\n");
    const QString indent(10, QLatin1Char(' '));
    const int count = result.selected;
    // Only a run in which everything was done says it is complete.
    const bool complete = result.failed == 0 && !result.sideFilesSkipped && result.cutProjects.isEmpty();
    // The heading puts failures before skipped documents. A run whose only shortfall is cut texts
    // still reads 完成, though its icon is not Information.
    QString text = (result.failed > 0 ? QStringLiteral("数据导入工作结束，有记录导入失败。共选中记录")
                    : result.sideFilesSkipped ? QStringLiteral("数据导入工作结束，有项目的wrd文档没有复制。共选中记录")
                                              : QStringLiteral("数据导入工作完成，共选中记录")) +
                   QString::number(count) + QStringLiteral("。结果统计如下：") + end;
    text += indent + QStringLiteral("新加入记录： ") + QString::number(result.added) + end;
    text += indent + QStringLiteral("覆盖旧记录： ") + QString::number(result.overwritten) + end;
    // For example, 10 selected, 5 added, 2 overwritten and 1 failed leave 2 unprocessed: rows
    // answered No or left after Cancel.
    text += indent + QStringLiteral("未处理记录： ") +
            QString::number(count - result.added - result.overwritten - result.failed) + end;
    if (result.failed > 0)
        text += indent + QStringLiteral("导入失败记录： ") + QString::number(result.failed) + end;
    // Projects whose data went in but whose documents failed are counted in 导入失败 yet not listed
    // here.
    if (!result.failedProjects.isEmpty())
        text +=
            QStringLiteral("以下项目没有导入，数据库中的数据保持原样：") + namedProjects(result.failedProjects) + end;
    if (!result.cutProjects.isEmpty()) {
        // With 25 cut projects, the first 20 are listed, then " 等共 25 个项目".
        constexpr int Listed = 20;
        text += QStringLiteral("以下项目有内容超过了字段允许的长度，已被截短：") +
                result.cutProjects.mid(0, Listed).join(QStringLiteral("、")) +
                (result.cutProjects.size() > Listed ? QStringLiteral(" 等共 %1 个项目").arg(result.cutProjects.size())
                                                    : QString()) +
                end;
    }
    // A run that stored nothing of what it was to store failed as a whole.
    const bool nothingStored = result.failed > 0 && result.added + result.overwritten == 0;
    result.text = text;
    // Three failed and none stored gives Critical, and one failed beside two added gives Warning.
    // A run where every overwrite was declined is still complete and gets Information.
    result.icon = complete        ? Dialogs::Icon::Information
                  : nothingStored ? Dialogs::Icon::Critical
                                  : Dialogs::Icon::Warning;
}
