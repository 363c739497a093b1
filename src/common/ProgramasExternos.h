#pragma once
#include <QString>
#include <functional>

// The small launchers of the menu: internet addresses, the desktop's accessories and
// the maker's support tools. Everything is started through the Lancador; programs
// and paths are installation settings (Configuracoes).

// Opens an internet address with the default browser; "http://" is put in front of
// an address without scheme; a blank address does nothing. Folds the menu. When no
// program of the desktop opens it, "Nenhum aplicativo capaz de abrir este arquivo está
// instalado." is shown.
void AbreEndereco(const QString &endereco);

// The maker's address held by the setting 'chave' (site, social pages, chat): when the
// setting is empty, tells "O endereço <nome> não está configurado." and where to set
// it; otherwise opens it as AbreEndereco does.
void AbreEnderecoConfigurado(const QString &chave, const QString &nome);

// The accessories of the "Apoio" page; each tells the user when it cannot start.
void AbreCalculadora();   // "Programas/Calculadora"
void AbreBlocoDeNotas();  // "Programas/BlocoDeNotas"
void AbrePaint();         // "Programas/Paint"

// Asks the window with that title to close. Desktops differ too much for this to be
// done portably: it does nothing.
void FechaJanela(const QString &titulo);

// Starts the remote-support tool ("Suporte/Remoto", else "Suporte/RemotoAlternativo");
// "Auxora não instalado." when neither file exists. Folds the menu.
void SuporteRemoto();

// Starts the local support tool ("Suporte/Local", else "Suporte/LocalTestes"). When
// neither exists, a supervisor release for "Apoio: Relatório de Erros do Sistema" is
// asked; released by "ADM" it runs abreLogErroSistema (the error-log screen as a new
// window), released by anybody else it says the tool is only for the maker's staff.
void SuporteLocal(const std::function<void()> &abreLogErroSistema);
