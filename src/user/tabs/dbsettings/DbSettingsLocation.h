#pragma once

#include <QWidget>

class DBPlaceIcon;
class DBSettingsModel;
class PGButton;
class Label;
class StatusLine;

// The location of a database's Settings tab: where it runs and the button
// that opens the migration sheet.
class DbSettingsLocation : public QWidget {
    Q_OBJECT
public:
    explicit DbSettingsLocation(DBSettingsModel* model, QWidget* parent = nullptr);

    void refresh();

    QString locationText() const;
    DBPlaceIcon* locationIcon() const { return m_place; }
    PGButton* migrateButton() const { return m_migrate; }
    StatusLine* locationLine() const { return m_locationLine; }

private:
    DBSettingsModel* m;
    DBPlaceIcon* m_place;
    Label* m_locationName;
    PGButton* m_migrate;
    StatusLine* m_locationLine;
};
