#pragma once

#include "kit/frames/PGSheet.h"

class GhostButton;
class LogBox;
class SCSpinner;

// The build-log sheet (the kit's PGSheet): the title, then a spinner while
// loading, else the log in a LogBox, and "Close" (also Escape and the
// window's close). 640 wide, opened without blocking; it deletes itself
// when closed.
class SCLogSheet : public PGSheet {
    Q_OBJECT
public:
    static constexpr int Width = 640;
    static constexpr int LogHeight = 360;

    explicit SCLogSheet(QWidget* parent);

    void setState(const QString& title, const QString& text, bool loading);

    QString title() const { return m_titleText; }
    QString text() const { return m_text; }
    bool isLoading() const { return m_loading; }
    LogBox* logBox() const { return m_box; }
    QAbstractButton* closeButton() const;

private:
    GhostButton* m_close;
    SCSpinner* m_spinner;
    LogBox* m_box;
    QString m_titleText;
    QString m_text;
    bool m_loading = true;
};
