#pragma once
#include <QString>

class TFormProntuario;

// The medical record of a patient ("Prontuário médico"), opened by the patient list
// and by the attendance screens. Asks the right "V" of "Prontuário médico"; opens the
// record window (or brings the open one forward) and points it at that patient. Slot 1
// of AreaTroca is left holding the code, as the screens that open it expect. Returns
// the window, or null when the right was refused.
TFormProntuario *AbreProntuario(qint64 codigoPaciente);

// The folder where "Abrir anexo" writes result files before opening them, ending with
// the separator. The program folder is read-only once installed, so it is the setting
// "Pastas/Exames" when the installation declares one, otherwise the folder "Exames" in
// the user's application data folder. Tests point it elsewhere; empty restores.
QString PastaExames();
void DefinePastaExames(const QString &pasta);
