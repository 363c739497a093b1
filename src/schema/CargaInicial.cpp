/*
 * Seeds a new database and loads the shared registries. Cad_BancoDeDadosNovo gathers one list of
 * delete and insert statements for parameters, store, client types, supplier, contact types,
 * roles, screens and rights, runs it with ExecutaSql, and only then inserts the support user with
 * bound values. Municipios reads the municipality CSV from the compiled resource, splitting each
 * line with camposCsv, and Cad_Cidades turns that list into batched inserts plus one derivation
 * update. RegistraTela adds one screen to the registry and rights tables of a database that
 * already exists. The position of each entry in TelasDoSistema becomes its CodTela in a new
 * database.
 */
#include "CargaInicial.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Senhas.h"
#include "Sessao.h"
#include "TextosTelas.h"
#include <QFile>
#include <QTextStream>

namespace {

// Splits one line of the municipality file; fields may be quoted with "".
QStringList camposCsv(const QString &linha)
{
    // Walks the line once, keeping a flag for being inside quotes; a comma splits only outside
    // quotes, and the quote characters themselves are never copied. Example: a,"b ""c""",d gives
    // the three fields a, b "c" and d.
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            // Inside a quoted field a doubled quote stands for one literal quote; the extra
            // increment skips its second half so it does not close the field.
            if (c == QLatin1Char('"') && i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                atual += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                aspas = false;
            } else {
                atual += c;
            }
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char(',')) {
            campos << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    // The last field is pushed after the loop, so a line ending in a comma yields a trailing empty
    // field and an empty line yields one empty field.
    campos << atual;
    return campos;
}

// The session's user code as text, spliced unquoted into the Usu_Insert values of the seed
// statements.
QString usuario() { return QString::number(Sessao::SessaoCodUsuario); }

} // namespace

// The resource of a static library is registered explicitly (outside any namespace).
static void iniciaRecursoMunicipios()
{
    Q_INIT_RESOURCE(qvx_schema);
}

// Read from the installation settings on every call; Cad_BancoDeDadosNovo passes it to GravaSenha
// and stops when that returns an empty text.
QString SenhaInicialSuporte() { return Configuracoes::Valor(QStringLiteral("Instalacao/SenhaInicialSuporte")); }

const QStringList &TelasDoSistema()
{
    using namespace TextosTelas;
    // Built once on first use; Cad_BancoDeDadosNovo gives each entry the code position + 1, so
    // appending keeps the codes of a new database while inserting or reordering shifts every later
    // code.
    static const QStringList telas{
        Empresas, EmpresasOutrosRepresentantes, Pacientes, PacientesOutrosRepresentantes, Medicos,
        TiposExames, Usuarios, Cargos, CargosExcluirTela, Cidades, CidadesUnificar, TiposOcorrencias,
        TabelaPrecoEmpresa, TabelaPrecoMedico, Consultas, ConsultasResultados, Exames, ExamesDataHora,
        ExamesResultados, ExamesDesconto, RelatorioAtendimentos, FechamentoEmpresa,
        FechamentoEmpresaImpressao, FechamentoMedico, FechamentoMedicoImpressao, AgendaPessoal,
        RecadosTelefonicos, AgendaTelefonica, AgendaTelefonicaImpressao, BancoHoras, AgendaMedica,
        AtualizarSistema, Backup, ParametrosSistema, RelatorioErros, Prontuario,
    };
    return telas;
}

bool Cad_BancoDeDadosNovo(const QSqlDatabase &db)
{
    // A SQL expression for the current time from the engine's dialect, spliced unquoted into every
    // Dt_Insert and into ProximaAtualizacao.
    const QString agora = Dialeto::Para(db).Agora();
    const QString u = usuario();
    QStringList sql;
    // Every seeded table is emptied first, so running this again replaces the rows instead of
    // duplicating them; UltimaAtualizacao gets a fixed literal, not the current time.
    sql << QStringLiteral("delete from Parametros")
        << QStringLiteral("insert into Parametros (ParamSeq, TituloRelatorios, MargemSuperiorRelatorios, "
                          "MargemEsquerdaRelatorios, MargemDireitaRelatorios, MargemInferiorRelatorios, "
                          "AbreCaixasSelecaoAut, QtdeHorasVerificacaoBackup, QtdeDiasGuardaBkp, UltimaAtualizacao, "
                          "UltimaVersao, ProximaAtualizacao, BancoDeDadosDeTestes) "
                          "values (1, 'CADASTRAR NOME DA EMPRESA', 10, 10, 10, 10, 'N', 24, 0, '2010-03-05 17:13:00', "
                          "'1', %1, 'N')")
               .arg(agora)
        << QStringLiteral("delete from Lojas")
        << QStringLiteral("insert into Lojas (LojaCodigo, LojaDescricao, LojaRazao, LojaStatus, Usu_Insert, Dt_Insert) "
                          "values (1, 'CADASTRAR NOME DA LOJA', 'CADASTRAR RAZÃO SOCIAL DA LOJA', 'A', %1, %2)")
               .arg(u, agora)
        << QStringLiteral("delete from TiposCliente")
        << QStringLiteral("insert into TiposCliente (TPCCod, TPCDesc) values (1, 'NORMAL')")
        << QStringLiteral("insert into TiposCliente (TPCCod, TPCDesc) values (2, 'FUNCIONÁRIO')")
        << QStringLiteral("delete from Fornecedores")
        << QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForTipo, ForNome, ForNomeFantasia, "
                          "ForTransportadora, Usu_Insert, Dt_Insert) "
                          "values (1, 'N', 'J', 'TALMERO - FORNECEDOR DO SISTEMA', 'TALMERO', 'N', %1, %2)")
               .arg(u, agora)
        << QStringLiteral("delete from TipoContato");
    const QStringList tipos{QStringLiteral("PÓS VENDA"), QStringLiteral("E-MAIL"), QStringLiteral("MALA DIRETA"),
                            QStringLiteral("FELICITAÇÕES"), QStringLiteral("COBRANÇA"), QStringLiteral("PROSPECÇÃO")};
    // Contact types get codes 1 to 6 in list order; TextoSQL turns each description into a SQL
    // text literal.
    for (qsizetype i = 0; i < tipos.size(); ++i)
        sql << QStringLiteral("insert into TipoContato (TCCodigo, TCDescricao, Usu_Insert, Dt_Insert) values (%1, %2, %3, %4)")
                   .arg(QString::number(i + 1), TextoSQL(tipos.at(i)), u, agora);
    sql << QStringLiteral("delete from Cargos");
    const QStringList cargos{QStringLiteral("Administrador do sistema"), QStringLiteral("Gerente"),
                             QStringLiteral("Vendedor")};
    for (qsizetype i = 0; i < cargos.size(); ++i)
        sql << QStringLiteral("insert into Cargos (CargoCodigo, CargoDescricao, Usu_Insert, Dt_Insert) values (%1, %2, %3, %4)")
                   .arg(QString::number(i + 1), TextoSQL(cargos.at(i)), u, agora);
    // Usuarios is emptied in this batch but filled only after it, by the bound insert below.
    sql << QStringLiteral("delete from Usuarios") << QStringLiteral("delete from CargosTelas");
    const QStringList &telas = TelasDoSistema();
    for (qsizetype i = 0; i < telas.size(); ++i)
        sql << QStringLiteral("insert into CargosTelas (CodTela, Descricao) values (%1, %2)").arg(QString::number(i + 1), TextoSQL(telas.at(i)));
    // The cross join of Cargos and CargosTelas gives one rights row per role and screen, with all
    // four rights 'S' for role 1 and 'N' otherwise; with the 3 roles and 36 screens above that is
    // 108 rows. The inner select names the value d once so the four columns share it.
    sql << QStringLiteral("delete from CargosAut")
        << QStringLiteral("insert into CargosAut (CargoCodigo, CodTela, Abrir, Incluir, Alterar, Excluir) "
                          "select CargoCodigo, CodTela, d, d, d, d from "
                          "(select CargoCodigo, CodTela, case when CargoCodigo = 1 then 'S' else 'N' end as d "
                          "from Cargos, CargosTelas) direitos");
    // A failing batch returns before the support user is inserted.
    if (!ExecutaSql(sql, db))
        return false;

    // The support user: its password is bound, never written into a SQL text.
    const QString senha = GravaSenha(SenhaInicialSuporte());
    // An empty hash stops here, and Usuarios stays empty because the batch already deleted it.
    if (senha.isEmpty())
        return false;
    // The support user gets code 0 and role 1, the role granted every right above; name, hash and
    // inserting user travel as bound values.
    return ExecutaSqlValores(QStringLiteral("insert into Usuarios (CodUsuario, Nick, Nome, Senha, Status, Cargo, "
                                            "LojaCodigo, Usu_Insert, Dt_Insert) values (0, 'ADM', ?, ?, 'A', 1, 1, ?, %1)")
                                 .arg(agora),
                             {QStringLiteral("TALMERO - Usuário de apoio técnico"), senha, Sessao::SessaoCodUsuario}, db);
}

// Any failure yields an empty list rather than a partial one: a file that will not open, a header
// other than exactly ibge,nome,uf, or any row without three fields or with a non-numeric code.
// Blank lines are skipped.
QList<Municipio> Municipios()
{
    // The resource has to be registered before QFile can open a path under ":/".
    iniciaRecursoMunicipios();
    QFile f(QStringLiteral(":/qvx/dados/municipios.csv"));
    QList<Municipio> lista;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return lista;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    const QStringList cabecalho = camposCsv(in.readLine().trimmed());
    // The header must match exactly, in this order and case.
    if (cabecalho != QStringList{QStringLiteral("ibge"), QStringLiteral("nome"), QStringLiteral("uf")})
        return lista;
    while (!in.atEnd()) {
        const QString linha = in.readLine().trimmed();
        if (linha.isEmpty())
            continue;
        const QStringList c = camposCsv(linha);
        bool ok = false;
        const int ibge = c.value(0).toInt(&ok);
        // One malformed row discards the rows already read.
        if (c.size() != 3 || !ok)
            return {};
        lista.append({ibge, c.at(1).trimmed(), c.at(2).trimmed()});
    }
    return lista;
}

bool Cad_Cidades(const QSqlDatabase &db)
{
    // An unreadable list shows an error and returns before Cidades is touched.
    const QList<Municipio> municipios = Municipios();
    if (municipios.isEmpty()) {
        MsgErro(QStringLiteral("A lista de municípios do IBGE não pôde ser lida."));
        return false;
    }
    QStringList sql{QStringLiteral("delete from Cidades")};
    // Several rows a statement: a few statements load the whole list.
    const qsizetype porComando = 500;
    // Rows go in slices of 500 per insert; for 5570 municipalities that is 11 full statements and
    // one of 70. CidCodigo is j + 1, the file position, so codes continue across slices.
    for (qsizetype i = 0; i < municipios.size(); i += porComando) {
        QStringList linhas;
        for (qsizetype j = i; j < qMin(i + porComando, municipios.size()); ++j) {
            const Municipio &m = municipios.at(j);
            linhas << QStringLiteral("(%1, %2, %3, %4)")
                          .arg(QString::number(j + 1), QString::number(m.ibge), TextoSQL(m.nome.toUpper()), TextoSQL(m.uf));
        }
        sql << QStringLiteral("insert into Cidades (CidCodigo, IBGECodCidade, Nome, UF) values ") + linhas.join(QLatin1Char(','));
    }
    // IBGECodUF comes from integer division of the seven-digit city code: 3550308 / 100000 = 35.
    // Nome is upper-cased again on the database side after the C++ toUpper.
    sql << QStringLiteral("update Cidades set Pais = 'BRASIL', IBGECodPais = 1058, IBGECodUF = IBGECodCidade / 100000, "
                          "Nome = upper(Nome)");
    return ExecutaSql(sql, db);
}

// Each of the three statements can be repeated without effect. The first adds the description with
// the highest CodTela + 1 (1 on an empty table) only when absent; the second adds an 'N' rights
// row for every role missing one for that screen; the third gives every right to the lowest role
// code on all screens, not just the new one.
bool RegistraTela(const QString &descricao, const QSqlDatabase &db)
{
    const QString d = TextoSQL(descricao);
    return ExecutaSql(
        QStringList{
            QStringLiteral("insert into CargosTelas (CodTela, Descricao) "
                           "select m.c, %1 from (select coalesce(max(CodTela), 0) + 1 as c from CargosTelas) m "
                           "where not exists (select 1 from CargosTelas where Descricao = %1)")
                .arg(d),
            QStringLiteral("insert into CargosAut (CargoCodigo, CodTela, Abrir, Incluir, Alterar, Excluir) "
                           "select c.CargoCodigo, t.CodTela, 'N', 'N', 'N', 'N' from Cargos c, CargosTelas t "
                           "where t.Descricao = %1 and not exists (select 1 from CargosAut a "
                           "where a.CargoCodigo = c.CargoCodigo and a.CodTela = t.CodTela)")
                .arg(d),
            QStringLiteral("update CargosAut set Abrir = 'S', Incluir = 'S', Alterar = 'S', Excluir = 'S' "
                           "where CargoCodigo = (select min(CargoCodigo) from Cargos)"),
        },
        db);
}
