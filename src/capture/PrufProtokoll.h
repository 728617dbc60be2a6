#pragma once
// One design for the three test-protocol attachment dialogs: protocol slot k
// has the document label Label(2k-1), the caption label Label(2k), the choose
// button Button(2k-1) "Prüfprotokoll auswählen" and the show button Button(2k)
// "Prüfprotokoll anzeigen"; the entries live in the shared attachment tables.
#include "widgets/FormBase.h"

#include <vector>

class QLabel;
class QPushButton;

namespace rendal {

class ProtocolAttachmentForm : public FormBase {
public:
    QPushButton *AbbrechenButton;  // "Schließen"

    int slotCount() const { return int(labels_.size() / 2); }
    QLabel *Label(int number) const { return labels_.at(number - 1); }
    QPushButton *Button(int number) const { return buttons_.at(number - 1); }

    // Button1Click .. Button20Click in one: an odd number chooses the
    // file of slot (number + 1) / 2, an even one shows it in the viewer.
    void ButtonClick(int number);
    void AbbrechenButtonClick() { close(); }

    // What the launchers do before showing: each document label names its
    // entry's file, each show button is enabled exactly when there is one.
    void refreshSlots();

    // The entry of slot k (1-based); null while no table row is chosen.
    virtual QString *entry(int k) = 0;

protected:
    ProtocolAttachmentForm(AppContext &ctx, const char *formName, const QString &caption, int count,
                           const QString &slotCaption);

private:
    void chooseFile(int k);
    // Sets slot k's document label; the dialog widens for a longer name, so
    // that the buttons beside it do not cover it.
    void showDocumentName(int k, const QString &entry);
    void showFile(int k);
    std::vector<QLabel *> labels_;
    std::vector<QPushButton *> buttons_;
};

// The document label's text for an entry.
QString documentLabelText(const QString &entry);

} // namespace rendal
