#pragma once
#include <QByteArray>
#include <optional>

class QWidget;

// The patient's photo, taken from the webcam or a picture file through the screen
// "Captura imagem" (TFormCapturaImagem).
//
// Opens the screen modally. On "Confirmar" the screen leaves in slot 1 of AreaTroca the
// path of a JPEG file with the chosen picture; this reads that file, deletes it and
// returns its bytes, ready for Clientes.CliFoto. Nothing (nullopt) when the screen was
// cancelled or no picture was chosen.
//
// The patient screen calls it from "Capturar" while inserting or editing and puts the
// bytes into the record being edited (FotoPaciente::Imagem turns them into the picture
// shown).
std::optional<QByteArray> CapturaFoto(QWidget *parent = nullptr);

// The same, then stores the picture in CliFoto of that patient at once (for callers
// that are not editing the patient row). True when a picture was chosen and stored.
bool CapturaFotoPaciente(int codigoPaciente, QWidget *parent = nullptr);
