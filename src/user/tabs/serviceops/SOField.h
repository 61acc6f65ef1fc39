#pragma once

#include <QWidget>

class QAbstractButton;
class Label;

// A labelled read-only value in an input-styled box: "—" for an empty value,
// the twelve-bullet mask for a secret that is not revealed, an eye button
// ("Show" / "Hide") when the caller handles revealing, and a copy button
// (copying the real value) when there is a value. The reveal state belongs to
// the caller: the eye only asks through revealRequested().
class SOField : public QWidget {
    Q_OBJECT
public:
    SOField(const QString& label, const QString& value, bool mono, bool secret, bool canReveal,
            QWidget* parent = nullptr);

    void setRevealed(bool revealed);
    bool isRevealed() const { return m_revealed; }
    QString shownText() const;
    QAbstractButton* eyeButton() const { return m_eye; }
    QAbstractButton* copyButton() const { return m_copy; }

signals:
    void revealRequested(bool reveal);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();

    QString m_value;
    bool m_secret;
    bool m_revealed = false;
    QWidget* m_box;
    Label* m_text;
    QAbstractButton* m_eye = nullptr;
    QAbstractButton* m_copy = nullptr;
};
