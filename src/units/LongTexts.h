#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class QPlainTextEdit;
class QWidget;

// The long texts of a window's record in their boxes. A stored text longer than the program keeps
// (values::LongTextChars characters, which only a text stored by another program can be) is shown cut there, its
// loss named when the window opens; the save leaves such a text's field out while its box is unchanged, so that the
// stored whole text is never written over by its beginning unless the user edits it.
class LongTexts
{
public:
    struct Text
    {
        QPlainTextEdit* box;
        QString field;
        QString label; // how the window names the box
        QString stored;
    };

    // Shows each text in its box: under the wait cursor when they are long (the window painted between them, so
    // that no box's layout holds the window without it), each longer one cut.
    void show(QWidget* window, const QList<Text>& texts);
    // The message naming the texts shown cut, or an empty text when none is.
    QString lossText() const;
    // Leaves out of values the field of every text shown cut whose box the user has not changed.
    void keepStored(QVariantMap& values) const;
    // values were saved: a text shown cut whose field they hold is now stored as its box shows it.
    void saved(const QVariantMap& values);

private:
    struct Cut
    {
        QPlainTextEdit* box;
        QString field;
        QString label;
        qsizetype stored;
    };
    QList<Cut> m_cut;
};
