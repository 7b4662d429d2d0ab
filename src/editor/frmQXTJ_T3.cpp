/*
 * Edits six detailed-content texts of the current project in a window over the editor, reading
 * them through a DetailContentStore while it is constructed. Construction builds the window and
 * then opens the project; exec refuses a window whose project did not open and otherwise shows it
 * maximized. Any edit sets m_dataChanged. save writes the texts in one call and clears the flag,
 * and both close paths ask through mayClose whether to save. The Detail text is never shown and is
 * written only when its box differs from what was last loaded or saved; cmdWord1 opens the
 * detail-content file instead.
 */
#include "editor/frmQXTJ_T3.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "editor/DetailContentStore.h"
#include "editor/SideFileCommands.h"
#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ScreenFit.h"
#include "platform/dialogs/Twips.h"
#include "values/Gbk.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Indices into rtbContent. They match both the order in which the tabs are added and the order of
// DetailContentStore::fields().
enum Box { Background = 0, Detail = 1, Discovery = 2, Secrecy = 3, Comparison = 4, Benefit = 5 };

// The minimum width in twips, converted to pixels for this widget in buildWindow.
const int MinWidthTwips = 12000;

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A bold, word-wrapped label used for every tab heading.
QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A locked, borderless text box that shows a fixed text on the window's background.
QPlainTextEdit* tipBox(const QString& name, int lines)
{
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setFocusPolicy(Qt::NoFocus);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is set from the line count. For example, 3 lines at a line spacing of 17 px give
    // 3 * 17 + 8 = 59 px.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 8);
    QPalette p = box->palette();
    // Painting the base in the window colour makes the box blend into the background.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
    return box;
}

} // namespace

frmQXTJ_T3::frmQXTJ_T3(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQXTJ_T3"));
    // Window-modal: the editor beneath is blocked, a document window opened from here is not.
    setWindowModality(Qt::WindowModal);
    // The custom hint keeps only the title, the system menu and the close button, so there are no
    // minimize, maximize or help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    buildWindow();
    // As in the editor, a failed open leaves m_loaded false and exec returns Rejected.
    m_loaded = openProject();
}

frmQXTJ_T3::~frmQXTJ_T3() = default;

void frmQXTJ_T3::buildWindow()
{
    // Only the width has a minimum; the height is left free.
    setMinimumWidth(units::twipsX(this, MinWidthTwips));
    // Within its screen's room; the tabs scroll where it is smaller than they need.
    ScreenFit::fitWhenShown(this);

    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("退出(&X)"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Toolbar1->addWidget(cmdSave);
    Toolbar1->addWidget(cmdClose);

    // Six boxes, indexed by Box, whose object names end in their index.
    for (int i = 0; i < 6; ++i) {
        rtbContent[i] = new QPlainTextEdit;
        rtbContent[i]->setObjectName(QStringLiteral("rtbContent_%1").arg(i));
    }
    // Created here but placed in the column built by buildWordTab.
    cmdWord1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("数据录入..."));
    cmdWord1->setObjectName(QStringLiteral("cmdWord1"));
    cmdWord1->setToolTip(QStringLiteral("在Word模式下编辑‘详细科学技术内容’"));
    cmdWord1->setIconSize(QSize(32, 32));
    cmdWord1->setMinimumSize(160, 48);

    SSTab2 = new QTabWidget;
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    SSTab2->addTab(
        ScreenFit::scrolling(buildTextTab(
            Background, {QStringLiteral("1.立项背景(相关领域状况及其存在问题)"), QStringLiteral("(不超过800个汉字)")})),
        QStringLiteral("立项背景"));
    SSTab2->addTab(ScreenFit::scrolling(buildWordTab()), QStringLiteral("详细科学技术内容"));
    SSTab2->addTab(
        ScreenFit::scrolling(buildTextTab(Discovery, {QStringLiteral("3.发现、发明及创新点（不超过400个汉字）")})),
        QStringLiteral("发现、发明及创新点"));
    SSTab2->addTab(ScreenFit::scrolling(buildTextTab(Secrecy, {QStringLiteral("4.保密要点（不超过100个汉字）")})),
                   QStringLiteral("保密要点"));
    SSTab2->addTab(ScreenFit::scrolling(buildTextTab(
                       Comparison, {QStringLiteral("5.与当前国内外同类研究、同类技术的综合比较（不超过800个汉字）")})),
                   QStringLiteral("国内外综合比较"));
    SSTab2->addTab(ScreenFit::scrolling(
                       buildTextTab(Benefit, {QStringLiteral("6.推广应用及社会或经济效益情况（不超过800个汉字）")})),
                   QStringLiteral("推广应用及效益"));

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_statusPanel = new QLabel;
    m_statusPanel->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    StatusBar1->addWidget(m_statusPanel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Toolbar1);
    layout->addWidget(SSTab2, 1);
    layout->addWidget(StatusBar1);

    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    // Every box marks the window changed, including the hidden Detail box.
    for (QPlainTextEdit* box : rtbContent)
        connect(box, &QPlainTextEdit::textChanged, this, [this] { m_dataChanged = true; });
    // save's result is dropped here, because save shows its own message on failure.
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdClose, &QPushButton::clicked, this, &frmQXTJ_T3::cmdClose_Click);
    connect(cmdWord1, &QPushButton::clicked, this,
            [this] { SideFileCommands::openDetailContentFile(m_dialogs, this); });
}

// The headings are stacked in order, and the text box takes the spare height below them.
QWidget* frmQXTJ_T3::buildTextTab(int index, const QStringList& headings)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (const QString& text : headings)
        layout->addWidget(heading(text));
    layout->addWidget(rtbContent[index], 1);
    return page;
}

QWidget* frmQXTJ_T3::buildWordTab()
{
    // The tips stand in one column, centred on the tab; the labels share the left edge of the tip boxes.
    txtTip321 = tipBox(QStringLiteral("txtTip321"), 3);
    txtTip322 = tipBox(QStringLiteral("txtTip322"), 2);
    txtTip323 = tipBox(QStringLiteral("txtTip323"), 2);
    const auto label = [](const QString& name) {
        auto* l = new QLabel;
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    lblTip322 = label(QStringLiteral("lblTip322"));
    lblTip323 = label(QStringLiteral("lblTip323"));
    lblTip324 = label(QStringLiteral("lblTip324"));
    lblTip325 = label(QStringLiteral("lblTip325"));
    lblTip326 = label(QStringLiteral("lblTip326"));
    auto* note = tipBox(QStringLiteral("txtTipNote"), 2);
    note->setPlainText(
        QStringLiteral("    以上为系统默认配置，可根据需要进行更改，页面可以纵向排版。页面和字数没有限制，但\n"
                       "任何图表不得超出页边界和边框。在可修改状态下，点击下方图标进行数据录入。"));
    // The unseen text of 详细内容 belongs to this tab but is never shown.
    rtbContent[Detail]->hide();

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("tipColumn"));
    // The column's fixed width is converted from twips for this widget; the tip boxes and labels
    // all take that width.
    column->setFixedWidth(units::twipsX(this, 10200));
    auto* tips = new QVBoxLayout(column);
    tips->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w :
         {static_cast<QWidget*>(txtTip321), static_cast<QWidget*>(txtTip322), static_cast<QWidget*>(txtTip323),
          static_cast<QWidget*>(lblTip322), static_cast<QWidget*>(lblTip323), static_cast<QWidget*>(lblTip324),
          static_cast<QWidget*>(lblTip325), static_cast<QWidget*>(lblTip326), static_cast<QWidget*>(note)})
        tips->addWidget(w);
    tips->addWidget(cmdWord1, 0, Qt::AlignHCenter);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("2.详细科学技术内容（总体思路、技术方案、实施效果）")));
    layout->addWidget(column, 0, Qt::AlignHCenter);
    // The hidden Detail box is still added to the layout, so the page owns it.
    layout->addWidget(rtbContent[Detail]);
    layout->addStretch(1);
    return page;
}

int frmQXTJ_T3::exec()
{
    if (!m_loaded)
        return QDialog::Rejected;
    // The window is maximized on every exec, not only the first.
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

bool frmQXTJ_T3::openProject()
{
    const QString id = MyGlobal::CurrentItemId;
    setWindowTitle(id + QStringLiteral(",") + QStringLiteral("项目详细技术内容及推荐理由"));
    m_statusPanel->setText(QStringLiteral("项目编号：") + id);
    try {
        m_store = std::make_unique<DetailContentStore>(MyGlobal::DatabasePath);
        // A stored text may run to many megabytes: its reading is waited for under the wait cursor.
        const bool found = [&] {
            BusyPointer busy;
            return m_store->openProject(id);
        }();
        if (!found) {
            m_dialogs.warn(this, QStringLiteral("没有找到编号 '") + id + QStringLiteral("' 的记录 !"), windowTitle());
            m_store.reset();
            return false;
        }
    } catch (const db::DbError& e) {
        m_dialogs.warn(this, e.message(), windowTitle());
        m_store.reset();
        return false;
    }
    SSTab2->setCurrentIndex(SSTab2->count() - 1);
    SSTab2->setCurrentIndex(0);
    // As in the editor, filling the boxes fires textChanged, so the flag is cleared right after.
    LoadDetailTexts();
    m_dataChanged = false;
    if (const QString loss = m_longTexts.lossText(); !loss.isEmpty())
        m_dialogs.warn(this, loss, windowTitle());
    return true;
}

void frmQXTJ_T3::LoadDetailTexts()
{
    const QStringList& fields = DetailContentStore::fields();
    QList<LongTexts::Text> texts;
    // The label given to LongTexts is the tab caption, so renaming a tab changes the name under
    // which that text is reported.
    for (int i = 0; i < 6; ++i)
        texts.append({rtbContent[i], fields.at(i), SSTab2->tabText(i), textOf(m_store->field(fields.at(i)))});
    m_longTexts.show(this, texts);
    // Recorded from the box after show, so save compares against what the box held rather than
    // against the raw stored value.
    m_loadedDetail = rtbContent[Detail]->toPlainText();

    // The tip texts are set on every load, after the stored texts.
    txtTip321->setPlainText(QStringLiteral(
        " 1、《详细科学技术内容》是考核、评价该项目是否符合授奖条件的主要依据，因此凡涉及该项成果实质内容"
        "的说明、论证及实验结果等，均应直接叙述，不应采取“见附件”的表达形式。"));
    txtTip322->setPlainText(
        QStringLiteral(" 2、本栏目包括总体思路、技术方案、实施效果等，应参照成果类别的不同要求，有针对性地组织材料。"));
    txtTip323->setPlainText(QStringLiteral(
        " 3、正文中可以插入图、表等内容，图片以JPG格式插入WORD(不要直接插入非WORD绘制的图片对象)，单个图片"
        "大小不超过140K。"));
    lblTip322->setText(QStringLiteral("提示："));
    lblTip323->setText(
        QStringLiteral("本栏目采用WORD格式填写，必须安装WORD2000以上版本。为保持格式一致，建议按如下要求填写："));
    lblTip324->setText(QStringLiteral("1.纸型：A4"));
    lblTip325->setText(QStringLiteral("2.页面设置：上（2厘米），下（2.5厘米），左（2.5厘米），右（1.5厘米）"));
    lblTip326->setText(QStringLiteral("3.建议字体设置：正文字体为楷体，大小为12.5，建议单倍行距"));
}

bool frmQXTJ_T3::save()
{
    if (!m_store)
        return false;
    // One size rule: which box, its byte limit, and the warning to show.
    struct Limit
    {
        int box;
        int maxBytes;
        const char16_t* message;
    };
    static const Limit limits[] = {
        {Discovery, DiscoveryMaxBytes, u"“发现、发明及创新点”中输入的内容太多，请减少输入的字符 ！"},
        {Secrecy, SecrecyMaxBytes, u"“保密要点”中输入的内容太多，请减少输入的字符 ！"},
        {Comparison, ComparisonMaxBytes, u"“综合比较”中输入的内容太多，请减少输入的字符 ！"},
        {Benefit, BenefitMaxBytes, u"“经济效益情况”中输入的内容太多，请减少输入的字符 ！"},
    };
    // Over-long texts only draw a warning and the save goes on. Sizes are counted on trimmed text,
    // while the write uses the untrimmed text. Background and Detail have no limit here.
    for (const Limit& limit : limits)
        if (values::gbkSize(rtbContent[limit.box]->toPlainText().trimmed()) > limit.maxBytes)
            m_dialogs.warn(this, QString::fromUtf16(limit.message));

    // The texts are written as they stand, untrimmed. The unseen 详细内容 is written only if its box was
    // changed, so that its stored value (Null included) survives every save unchanged.
    QVariantMap texts;
    const QStringList& fields = DetailContentStore::fields();
    for (int i = 0; i < 6; ++i) {
        if (i == Detail && rtbContent[i]->toPlainText() == m_loadedDetail)
            continue;
        texts.insert(fields.at(i), rtbContent[i]->toPlainText());
    }
    // keepStored sees the map before the write, and saved is reached only when save did not throw.
    m_longTexts.keepStored(texts);
    try {
        m_store->save(texts);
        m_longTexts.saved(texts);
    } catch (const db::DbError& e) {
        // Nothing was written: the texts stay on screen and marked as changed.
        m_dialogs.warn(this, e.message(), windowTitle());
        return false;
    }
    // Updated only after a successful write, so the next save compares against what is now stored.
    m_loadedDetail = rtbContent[Detail]->toPlainText();
    m_dataChanged = false;
    return true;
}

// Returns true when the window may close. Yes closes only when save succeeds, No closes without
// saving, and Cancel keeps the window open.
bool frmQXTJ_T3::mayClose(const QString& title)
{
    if (!m_dataChanged)
        return true;
    const Dialogs::Button answer =
        m_dialogs.message(this, {QStringLiteral("文档已经被改变，是否保存改变后的结果？"), title,
                                 Dialogs::Icon::Question, Dialogs::Buttons::YesNoCancel, Dialogs::Button::None});
    if (answer == Dialogs::Button::Cancel)
        return false;
    if (answer == Dialogs::Button::Yes)
        return save();
    return true;
}

// The exit button and the close box share mayClose and differ only in the question's title.
void frmQXTJ_T3::cmdClose_Click()
{
    if (mayClose(QStringLiteral("提示")))
        QDialog::reject();
}

// Escape and the close box end here.
void frmQXTJ_T3::reject()
{
    if (mayClose(QStringLiteral("提示保存")))
        QDialog::reject();
}
