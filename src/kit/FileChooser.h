#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Asks the user where to save a file. The desktop implementation opens a
// non-modal save dialog; tests install ScriptedFileChooser, which answers at
// once, so no dialog ever opens under test.
class FileChooser {
public:
    struct SaveRequest {
        QString suggestedName; // already reduced to one safe name
        QString contentType;   // a MIME type such as "application/pdf"; empty allows any
    };

    virtual ~FileChooser() = default;

    // Calls `done` once with the chosen path, or with an empty text when the
    // user cancels. `done` never runs once `context` is gone; when `context`
    // is a widget the dialog belongs to its window.
    virtual void chooseSave(const SaveRequest& request, QObject* context,
                            std::function<void(const QString& path)> done) = 0;

    static FileChooser* current();
    static void install(FileChooser* chooser); // nullptr restores the desktop's

    // The question a model asks without knowing the chooser: "where to save
    // a file named `suggestedName`?", put to the current chooser over
    // `context` (any type of file).
    using AskSave = std::function<void(const QString& suggestedName, std::function<void(const QString& path)> done)>;
    static AskSave askSave(QObject* context);
};

// The desktop's save dialog, opened with open() (window-modal, no nested loop).
class DialogFileChooser : public FileChooser {
public:
    void chooseSave(const SaveRequest& request, QObject* context,
                    std::function<void(const QString& path)> done) override;
};

// A chooser for tests: answers every request at once with the path it was
// given, or cancels, and records what it was asked.
class ScriptedFileChooser : public FileChooser {
public:
    void answerWith(const QString& path) { m_path = path; }
    void cancelNext() { m_path.clear(); }

    void chooseSave(const SaveRequest& request, QObject* context,
                    std::function<void(const QString& path)> done) override;

    const QList<SaveRequest>& requests() const { return m_requests; }

private:
    QString m_path;
    QList<SaveRequest> m_requests;
};
