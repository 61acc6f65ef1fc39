#pragma once

#include <QWidget>

#include <optional>

class Spinner;
class PGSymbol;

// A deployment's state at a glance: a spinner while in progress, a green
// check for "success" or "running", else a faded red cross.
class SCDeployIcon : public QWidget {
    Q_OBJECT
public:
    enum class Look { spinner, check, cross };

    explicit SCDeployIcon(const std::optional<QString>& status, QWidget* parent = nullptr);

    static Look lookFor(const std::optional<QString>& status);
    Look look() const { return m_look; }

private:
    Look m_look;
};
