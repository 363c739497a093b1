#pragma once

// Plugs the transfer screen (TFormFtpEnviaRecebeArquivos) in as the online update's
// way of receiving the new version's file (AtualizacaoSistema::RecebeArquivo): one
// "Rec" entry with "open after" and "end after", started as its "Iniciar" button
// does; the screen opens the file only when its SHA-256 matched the published one.
// "Manual" shows the screen in the main window's work area, "Abertura" (no main
// window yet) as a window above the others. The screen is freed when it returns.
void InstalaRecepcaoAtualizacao();
