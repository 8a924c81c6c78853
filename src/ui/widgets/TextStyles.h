#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// Text that wraps at word boundaries up to a number of lines and is cut with an
// ellipsis beyond them. "\n" in the text breaks the line.
class ElidedText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
  public:
    ElidedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
               Qt::Alignment alignment, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }
    void setMaxLines(int maxLines);  // 0: no limit
    int maxLines() const { return m_maxLines; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    // With a hanging indent, the blanks the text begins with indent every line, not
    // only the first: a wrapped paragraph stays in line with its first line.
    void setHangingIndent(bool hanging);
    // With words kept whole, lines break only at blanks: never after the "/" or "-"
    // inside "YEAR(AL/CL)" or "JC-756253C" (a word wider than the line still breaks).
    void setWordsKeptWhole(bool whole);

    // The lines drawn at `width`, the last one cut when the text does not fit.
    QStringList linesFor(int width) const;
    // True when the text had to be cut at the current width.
    bool isElided() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The room the leading blanks take with a hanging indent, else 0.
    int indent() const;
    // The layout text made again from the text, after an option changed.
    void layOutAgain();

    QString m_text;
    QString m_layoutText;  // m_text with its line breaks as QTextLayout wants them
    bool m_hanging = false;
    bool m_wordsWhole = false;
    QColor m_colour;
    int m_maxLines;
    Qt::Alignment m_alignment;
};

// `text` with a word joiner after each "/" and "-" inside a word, so that a line
// breaks only at blanks; and the joiners taken out again.
QString keepWordsWhole(const QString& text);
QString withoutJoiners(QString text);

// The named options of Regular.
struct RegularStyle {
    int size = 14;
    QString colour = QStringLiteral("#FFFFFF");
    int maxLines = 0;  // 0: no limit
    bool centred = false;
    QFont::Weight weight = QFont::Medium;
};

// Text in Nunito Sans: centred when `centred` is set, else from the start.
class Regular : public ElidedText {
    Q_OBJECT
  public:
    using Style = RegularStyle;
    explicit Regular(const QString& text, Style style = {}, QWidget* parent = nullptr);

    static QFont makeFont(int size, QFont::Weight weight = QFont::Medium);
};

// The named options of Semibold.
struct SemiboldStyle {
    int size = 14;
    QString colour = QStringLiteral("#FFFFFF");
    int maxLines = 0;  // 0: no limit
    bool start = false;
};

// Bold text in Roboto: centred unless `start` is set.
class Semibold : public ElidedText {
    Q_OBJECT
  public:
    using Style = SemiboldStyle;
    explicit Semibold(const QString& text, Style style = {}, QWidget* parent = nullptr);

    static QFont makeFont(int size);
};
