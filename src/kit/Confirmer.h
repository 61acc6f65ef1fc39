#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// Makes every text of a message box plain, links included. Call it after the
// texts are set: QMessageBox::setTextFormat reaches only the main label, and
// the informative label (made by setInformativeText) keeps the automatic
// format, with links the user can open.
void plainMessageTexts(QMessageBox* box);

// What a destructive or disruptive action asks before it runs: a title, a
// message, a named button and "Cancel".
struct Confirmation {
    QString title;
    QString message;
    QString confirm;          // the named button ("Delete", "Restart"...)
    bool destructive = false; // the named button in the bad colour
    QString cancel = QStringLiteral("Cancel"); // the button that asks nothing ("Keep it"...)
};

// A result the user acknowledges: a title, a message and one "OK" button.
struct Acknowledgement {
    QString title;
    QString message;
};

// Asks a confirmation without a nested event loop: the question opens
// non-modally over `parent` and answers through the callbacks, which run only
// while `context` lives. Tests install a ManualConfirmer and answer by hand.
class Confirmer {
public:
    virtual ~Confirmer() = default;
    virtual void ask(QWidget* parent, const Confirmation& c, QObject* context, std::function<void()> onConfirm,
                     std::function<void()> onCancel = {}) = 0;
    // Shows an acknowledgement non-modally; `onOk` (when set) runs once it is
    // dismissed, only while `context` lives.
    virtual void tell(QWidget* parent, const Acknowledgement& a, QObject* context, std::function<void()> onOk) = 0;

    static Confirmer* current();
    static void install(Confirmer* confirmer); // nullptr restores the dialog one

    // Shorthand for current()->ask(...).
    static void confirm(QWidget* parent, const Confirmation& c, QObject* context, std::function<void()> onConfirm,
                        std::function<void()> onCancel = {});
    // Shorthand for current()->tell(...).
    static void acknowledge(QWidget* parent, const Acknowledgement& a, QObject* context,
                            std::function<void()> onOk = {});
};

// Records every question; answer() runs the newest one's callback.
class ManualConfirmer : public Confirmer {
public:
    struct Asked {
        Confirmation confirmation;
        QPointer<QObject> context;
        std::function<void()> onConfirm;
        std::function<void()> onCancel;
    };

    void ask(QWidget* parent, const Confirmation& c, QObject* context, std::function<void()> onConfirm,
             std::function<void()> onCancel = {}) override;
    void tell(QWidget* parent, const Acknowledgement& a, QObject* context, std::function<void()> onOk) override;

    // Dismisses the oldest open acknowledgement (its "OK"). Returns false when
    // none is open.
    bool dismiss();
    QList<Acknowledgement> told() const { return m_told; } // every acknowledgement, in order
    int openTold() const { return int(m_openTold.size()); }

    // Answers the oldest open question (true = the named button). Returns
    // false when nothing was asked.
    bool answer(bool confirmed);
    QList<Confirmation> asked() const; // every question, answered or not, in order
    int openCount() const { return int(m_open.size()); }

private:
    struct Told {
        Acknowledgement acknowledgement;
        QPointer<QObject> context;
        std::function<void()> onOk;
    };
    QList<Asked> m_open;
    QList<Confirmation> m_all;
    QList<Told> m_openTold;
    QList<Acknowledgement> m_told;
};
