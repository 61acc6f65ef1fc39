#pragma once

#include <QLineEdit>

// The in-place editor of one grid cell. Return saves; Escape abandons (and a
// loss of focus after it saves nothing); a click elsewhere saves. Whatever
// happens it reports exactly once: committed() or cancelled(), never both,
// never twice. retire() silences it before the grid takes it away.
class DBEditCell : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEditCell(const QString& value, QWidget* parent = nullptr);

    bool isCancelled() const { return m_cancelled; }
    bool isDone() const { return m_done; }
    void retire() { m_done = true; }

signals:
    void committed();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void finish(bool commit);

    bool m_cancelled = false;
    bool m_done = false;
};
