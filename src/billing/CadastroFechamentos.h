#pragma once
#include "DefinicaoCadastro.h"
#include "Fechamentos.h"
#include <QDateTime>
#include <QSqlDatabase>

class RegistroEditavel;

// The closing screens' records, without widgets: the manual closing is the record's
// save (header, then its links, in the save's unit under the closing table's lock), an
// edit keeps the closing's links and picks up late attendances, a deletion releases the
// attendances in the same unit as the header.
namespace CadastroFechamentos {

// Days of the price table chosen for an owner (company, doctor) at a moment.
struct DiasTabela {
    bool ok = false;       // the read succeeded
    bool achou = false;    // the owner has a price table
    QString forma;         // billing mode ("F", "A"; empty for doctors)
    int diaFechamento = 0; // 0 when not set
    int diaVencimento = 0;
};
DiasTabela LeDias(TipoFechamento tipo, qint64 dono, const QDateTime &momento, const QSqlDatabase &db,
                  const QString &tela = {});

// The screen's record: "Fechamento - Empresa" / "Fechamento - Médico".
DefinicaoCadastro Definicao(TipoFechamento tipo, const QSqlDatabase &db);
// The page "Atendimentos": the closing's attendances, read only.
DefinicaoCadastro DefinicaoAtendimentos(TipoFechamento tipo);

// Number of attendances linked to a closing; -1 when it could not be read.
qint64 Vinculados(TipoFechamento tipo, qint64 codigo, const QSqlDatabase &db);
// The company closing's total (sum of the company subtotals of its attendances), in
// cents; false when it could not be read.
bool TotalEmpresa(qint64 codigo, const QSqlDatabase &db, qint64 *centavos);

// Texts of the screens.
QString TextoMensagemSemTabela(TipoFechamento tipo);

} // namespace CadastroFechamentos
