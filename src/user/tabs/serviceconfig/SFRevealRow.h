#pragma once

#include <QWidget>

class ElideLabel;
class PGCopyButton;
class PGIcon;

// A label and a masked value (twenty bullets whatever its length) with a
// reveal button and a copy button that copies the real value in either state.
class SFRevealRow : public QWidget {
    Q_OBJECT
public:
    static QString mask();

    SFRevealRow(const QString& label, const QString& value, QWidget* parent = nullptr);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    QString shownText() const;
    PGIcon* revealButton() const { return m_reveal; }
    PGCopyButton* copyButton() const { return m_copy; }

private:
    QString m_value;
    bool m_shown = false;
    ElideLabel* m_text;
    PGIcon* m_reveal;
    PGCopyButton* m_copy;
};
