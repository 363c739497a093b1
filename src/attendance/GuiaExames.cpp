/*
 * Fills a Relatorio with the exam guide of one attendance, using the data
 * RegrasAtendimento::LeGuiaExames reads. The clinic's identification and the patient's lines
 * become filters, each exam becomes one detail row, and the observation, signature and delivery
 * stub become the summary. Whether the attendance is paid on the spot controls three things
 * together: an amount cell in each row, a "Valor" column, and the total line, so rows and columns
 * always agree.
 */
#include "GuiaExames.h"
#include "Configuracoes.h"
#include "Datas.h"
#include "Mascaras.h"
#include "Parametros.h"
#include "RegrasAtendimento.h"
#include "Relogio.h"

namespace {

// Every clinic setting is read under the "Clinica/" group and trimmed, so a blank setting prints
// as an empty field after its label.
QString cfg(const char *chave)
{
    return Configuracoes::Valor(QStringLiteral("Clinica/") + QLatin1String(chave)).trimmed();
}

// An invalid moment prints as nothing instead of Qt's text for an invalid date, so a missing birth
// date leaves "Data de nasc. :" blank.
QString data(const QDateTime &d, const QString &formato = QStringLiteral("dd/MM/yyyy"))
{
    return d.isValid() ? d.toString(formato) : QString();
}

} // namespace

bool MontaGuiaExames(const QSqlDatabase &db, qint64 numero, Relatorio &r, const QString &tela)
{
    const auto lida = RegrasAtendimento::LeGuiaExames(db, numero, tela);
    // The report is only reset after a successful read, so on false the caller's Relatorio is left
    // as it was.
    if (!lida)
        return false;
    const RegrasAtendimento::DadosGuia &a = *lida;
    const bool avulso = a.PagoNaHora();
    Relatorio::Grupo g;
    for (const RegrasAtendimento::ExameGuia &e : a.exames) {
        Relatorio::Detalhe d;
        d.celulas << e.descricao;
        // Only for an attendance paid on the spot does each row get a second cell with the amount,
        // e.g. 4550 centavos printed as "R$ 45,50".
        if (avulso)
            d.celulas << RegrasAtendimento::ValorReais(e.valor);
        g.detalhes << d;
    }

    // Reset before filling, so no title, filter, column or summary line of an earlier report
    // survives.
    r = Relatorio{};
    r.titulo = QStringLiteral("GUIA DE EXAMES - Nº ") + a.numero;
    r.cabecalho = Parametros::TituloRelatorios();
    const QString cep = cfg("CEP");
    r.filtros = {QStringLiteral("Razão Social : ") + cfg("RazaoSocial") + QStringLiteral("    CNPJ : ")
                     + MascaraCPFCNPJ(cfg("CNPJ"), QStringLiteral("C")) + QStringLiteral("    Insc. Estadual : ")
                     + cfg("InscEstadual"),
                 QStringLiteral("Endereço : ") + cfg("Endereco") + QStringLiteral("    CEP : ")
                     + AplicaMascara(cep, QStringLiteral("99999-999")) + QStringLiteral("    Cidade : ") + cfg("Cidade")
                     + QStringLiteral("    UF : ") + cfg("UF"),
                 QStringLiteral("Fone 1 : ") + MascaraTelefone(cfg("Fone1"), QStringLiteral("C"))
                     + QStringLiteral("    Fone 2 : ") + MascaraTelefone(cfg("Fone2"), QStringLiteral("C")),
                 QStringLiteral(" Dados do paciente "),
                 QStringLiteral("Nome : ") + a.paciente + QStringLiteral("    Data de nasc. : ")
                     + data(a.nascimento),
                 QStringLiteral("Endereço : ") + a.endereco + QStringLiteral(" ") + a.bairro
                     + QStringLiteral("    Cidade : ") + a.cidade + QStringLiteral("    UF : ") + a.uf,
                 QStringLiteral("RG : ") + (a.rg.isEmpty() ? QString() : AplicaMascara(a.rg, QStringLiteral("99.999.999-9")))
                     + QStringLiteral("    CPF : ") + MascaraCPFCNPJ(a.cpf, QStringLiteral("C"))
                     + QStringLiteral("    Telefone : ") + MascaraTelefone(a.fone, QStringLiteral("C"))
                     + QStringLiteral("    Celular : ") + MascaraTelefone(a.celular, QStringLiteral("C")),
                 QStringLiteral("E-mail : ") + a.email,
                 QStringLiteral("Empresa : ") + a.empresa + QStringLiteral("    Matrícula : ")
                     + a.matricula,
                 QStringLiteral("Data da solicitação : ") + data(a.data, QStringLiteral("dd/MM/yyyy HH:mm"))};
    // The exam column takes four parts of the width and the amount column one, right-aligned; the
    // amount column is added only in the same case as the rows' amount cell.
    r.colunas = {{QStringLiteral("EXAMES SOLICITADOS"), 4}};
    if (avulso)
        r.colunas << ColunaRelatorio{QStringLiteral("Valor"), 1, Qt::AlignRight};
    r.grupos = {g};
    r.resumo << QStringLiteral("Observação : ") + a.descricao;
    // The total is the sum of the same values shown per exam (DadosGuia::Total).
    if (avulso)
        r.resumo << QStringLiteral("Total : ") + RegrasAtendimento::ValorReais(a.Total());
    const QString cidade = cfg("Cidade");
    // The place-and-date line drops "Cidade, " when no city is configured, leaving only the
    // long-form date from the workstation's clock.
    r.resumo << QString() << (cidade.isEmpty() ? QString() : cidade + QStringLiteral(", "))
                                 + DataPorExtenso(Relogio::Agora().date())
             << QString() << QStringLiteral("_______________________________________________") << a.paciente
             << QString()
             << QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -")
             << QStringLiteral("PROTOCOLO PARA ENTREGA DE LAUDO")
             << QStringLiteral("PACIENTE: ") + a.paciente + QStringLiteral("    DATA NASC.: ")
                    + data(a.nascimento)
             << QStringLiteral("EXAME: __________________________________________ PREVISÃO: ____/____/________  ____:____");
    // Left, top and right margins follow the report parameters; the bottom margin is fixed at 20
    // mm.
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), 20);
    return true;
}
