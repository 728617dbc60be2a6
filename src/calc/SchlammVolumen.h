#pragma once
// The expected sludge load, which sets the sludge factor Fs of the
// sludge-trap volume.
#include "calc/SizingControls.h"
#include "widgets/Checklist.h"
#include "widgets/EntrySnapshot.h"

#include <array>

class QComboBox;
class QLabel;

namespace rendal {

class TSchlammVolumenForm : public ChecklistForm {
public:
    explicit TSchlammVolumenForm(AppContext &ctx);

    QComboBox *ComboBox1;  // "gering", "mittel", "groß", "keiner / nicht erforderlich"
    QLabel *Label1, *Label2, *Label3, *Label4;  // the explanation of each item

    // Sludge factor and explanation by the chosen item.
    void CheckBox1Click();
    // The hub's sludge line and the required sizes; shows nothing.
    void OKButtonClick() override;
    // Whether the inspector has entered anything here since the start.
    bool entered() const { return startEntries_.changed(sameNumber); }

private:
    EntrySnapshot startEntries_;
};

} // namespace rendal
