#pragma once

#include <QPointer>
#include <QWidget>

class MeshActivityModel;
class MeshEventList;
class PGBanner;
class PGPanel;
class Label;
class QAbstractButton;
class Session;
class Spinner;

// The Activity tab: the network's latest 200 events in the server's order,
// loaded when the tab appears and on Refresh.
class PGActivityPanel : public QWidget {
    Q_OBJECT
public:
    PGActivityPanel(Session* session, const QString& slug, QWidget* parent = nullptr);

    MeshActivityModel* model() const { return m_model; }
    MeshEventList* list() const { return m_list; }
    PGBanner* banner() const { return m_banner; }
    Label* emptyLabel() const { return m_empty; }
    QAbstractButton* refreshButton() const { return m_refresh; }
    bool isSpinning() const;

private:
    void render();

    MeshActivityModel* m_model;
    PGBanner* m_banner;
    PGPanel* m_panel;
    Label* m_empty;
    MeshEventList* m_list;
    QAbstractButton* m_refresh;
    QWidget* m_spinnerBox;
};
