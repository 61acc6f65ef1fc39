#pragma once

#include <QDialog>

class LogBox;
class QLabel;
class QAbstractButton;
class SCSpinner;

// The build-log sheet: a title with a close button (Escape closes too), then
// a spinner while loading, else the log in a LogBox. 640 by 460, opened
// without blocking; it deletes itself when closed.
class SCLogSheet : public QDialog {
    Q_OBJECT
public:
    explicit SCLogSheet(QWidget* parent);

    void setState(const QString& title, const QString& text, bool loading);

    QString title() const;
    QString text() const { return m_text; }
    bool isLoading() const { return m_loading; }
    LogBox* logBox() const { return m_box; }
    QAbstractButton* closeButton() const { return m_close; }

private:
    QLabel* m_title;
    QAbstractButton* m_close;
    SCSpinner* m_spinner;
    LogBox* m_box;
    QString m_text;
    bool m_loading = true;
};
