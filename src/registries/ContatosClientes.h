#pragma once
#include "RegrasClientes.h"
#include <QSqlDatabase>

class PaginaFilha;
class RegistroEditavel;

// The contacts of a company or patient (ClientesContatos, numbered within the client)
// as a child record of the client's registry, and the main contact
// (Clientes.CliRecado) kept up to date in the same unit as every contact saved,
// cancelled or deleted.
namespace ContatosClientes {

// The child definition of page "Contatos"; 'cliente' is the client's registry.
DefinicaoCadastro Definicao(const PerfilClientes &perfil, RegistroEditavel *cliente);

// The page's own buttons, "Definir contato principal" and "Enviar e-mail", its
// colours (cancelled in red, the main contact in blue).
void CompletaPagina(PaginaFilha *pagina, RegistroEditavel *cliente);

// "Definir contato principal" for the contact chosen in the page's grid.
bool DefinePrincipal(PaginaFilha *pagina, RegistroEditavel *cliente);
// "Enviar e-mail": the e-mail program on a new message to the chosen contact.
void EnviaEmail(PaginaFilha *pagina);

} // namespace ContatosClientes
