#pragma once

#include "kit/controls/Label.h"

#include <optional>

// The one-line result of an action: an error in the bad tone (wrapped in
// full and selectable), else a done message in the ok tone, else nothing at
// all (the line takes no room). An empty error still counts as an error.
class StatusLine : public Label {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setStatus(const std::optional<QString>& error, const std::optional<QString>& done);
    void setError(const std::optional<QString>& error);
    void setDone(const std::optional<QString>& done);
    void clear();

    std::optional<QString> error() const { return m_error; }
    std::optional<QString> done() const { return m_done; }
    bool isShowingError() const { return m_error.has_value(); }

private:
    void refresh();

    std::optional<QString> m_error;
    std::optional<QString> m_done;
};
