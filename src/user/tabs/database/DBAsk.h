#pragma once

#include <QString>
#include <QUuid>

#include <functional>

class QObject;
class QWidget;

// A confirmation a database tab asks before a destructive or disruptive
// action: the title, the message, the confirming button's caption (in the bad
// colour when destructive) and "Cancel". Only the named button runs `run`;
// Cancel or closing the question runs nothing. It goes through the app's
// Confirmer (non-modal; tests answer it by hand).
struct DBAsk {
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    QString button;
    bool destructive = false;
    std::function<void()> run;

    // Opens the question over `parent`; the answer is heard only while
    // `context` lives.
    static void present(QWidget* parent, const DBAsk& ask, QObject* context);
};

// A result the user acknowledges: the title, the message and "OK", which
// runs `then` when set.
struct DBAlert {
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    std::function<void()> then;

    static void present(QWidget* parent, const DBAlert& alert, QObject* context);
};
