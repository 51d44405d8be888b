-- The works contract of the sample project, run once the project's totals are
-- recomputed: the contract row with its tender reduction, the works schedule by
-- class with one additional act, the first progress statement (phase 1 done,
-- phase 2 at 60 %), its payment certificate and its payment. Every amount is
-- worked out here from the project's own totals; the final account is then
-- computed by the program (samplegen).

CREATE TEMP TABLE c (nome VARCHAR PRIMARY KEY, v DOUBLE);
INSERT INTO c VALUES ('lavori', (SELECT TOT_COMP FROM progetto)),
                     ('asta', -8.5), ('sicurezza', 360), ('atto', 1200);

-- The schedule: one phase per class, at the amounts of its items, and the additional act.
INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, datainizio, dataultim, impoese, importoaa, peres)
 SELECT CAST(l.num AS INTEGER), NULL, l.descri, (SELECT SUM(t.tot_arti_i) FROM TOTARTICOLI t WHERE t.riparto = l.num),
        CASE l.num WHEN '01' THEN '2024-06-05' WHEN '02' THEN '2024-07-15' ELSE '2024-09-02' END,
        CASE l.num WHEN '01' THEN '2024-07-12' WHEN '02' THEN '2024-09-13' ELSE '2024-10-25' END, 0, 0, 0
 FROM lotti l ORDER BY l.num;
INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, dataatto, datainizio, dataultim, impoese, importoaa, peres) VALUES
 (4, 1, 'Atto aggiuntivo n. 1: parapetto in acciaio della rampa', (SELECT v FROM c WHERE nome = 'atto'), '2024-08-20',
  '2024-09-16', '2024-10-11', 0, (SELECT v FROM c WHERE nome = 'atto'), 0);
UPDATE TOTARTICOLI SET dataultim = (SELECT p.dataultim FROM cronoprg p WHERE p.numcrono = TOTARTICOLI.numcrono);

-- Progress statement n. 1 at 30/08/2024.
INSERT INTO sal (numsal, codice, numcrono, ripcod, riparto, tot_arti_i, quan_tot_i, quan_tot_f, tot_arti_f, quan_per_f,
                 descri, unita_mis, desabb1, annotazion, prezzo_app, dataultim)
 SELECT 1, t.codice, t.numcrono, t.ripcod, t.riparto, t.tot_arti_i, t.quan_tot_i,
        ROUND(t.quan_tot_i * (CASE t.numcrono WHEN 1 THEN 100 ELSE 60 END) / 100.0, 3), 0,
        CASE t.numcrono WHEN 1 THEN 100 ELSE 60 END, t.descri, t.unita_mis, t.desabb1, t.annotazion, t.prezzo_app, t.dataultim
 FROM TOTARTICOLI t WHERE t.numcrono IN (1, 2) ORDER BY t.idx;
UPDATE sal SET tot_arti_f = ROUND(quan_tot_f * prezzo_app, 2);
UPDATE cronoprg SET impoese = COALESCE((SELECT SUM(s.tot_arti_f) FROM sal s WHERE s.numcrono = cronoprg.numcrono), 0);
UPDATE cronoprg SET peres = ROUND(impoese * 100.0 / importo, 2) WHERE importo <> 0;

-- Its payment certificate: the works done at the tender reduction, the share of
-- the safety costs, the retentions, the net amount and its VAT.
INSERT INTO c VALUES ('eseguiti', (SELECT SUM(tot_arti_f) FROM sal WHERE numsal = 1));
INSERT INTO c VALUES ('netti', ROUND((SELECT v FROM c WHERE nome = 'eseguiti') * (1 + (SELECT v FROM c WHERE nome = 'asta') / 100), 2));
INSERT INTO c VALUES ('quota', ROUND((SELECT v FROM c WHERE nome = 'sicurezza') * (SELECT v FROM c WHERE nome = 'eseguiti')
                                     / (SELECT v FROM c WHERE nome = 'lavori'), 2));
INSERT INTO c VALUES ('cauzione', ROUND((SELECT v FROM c WHERE nome = 'netti') * 0.05, 2));
INSERT INTO c VALUES ('infortuni', ROUND((SELECT v FROM c WHERE nome = 'netti') * 0.005, 2));
INSERT INTO c VALUES ('deduzioni', (SELECT v FROM c WHERE nome = 'cauzione') + (SELECT v FROM c WHERE nome = 'infortuni'));
INSERT INTO c VALUES ('netto', ROUND((SELECT v FROM c WHERE nome = 'netti') + (SELECT v FROM c WHERE nome = 'quota')
                                     - (SELECT v FROM c WHERE nome = 'deduzioni'), 2));
INSERT INTO c VALUES ('iva', ROUND((SELECT v FROM c WHERE nome = 'netto') * 0.10, 2));

INSERT INTO certipag (ncertifpag, datacertif, numsal, imposal, pagato, stampato, perpririt, primarit, secorit,
                      RIT_CAUZIO, IMP_CAUZIO, RIT_INFORTUNI, IMP_INFORTUNI, RIT_ANTICIPO, ANTICIPO_RECU,
                      totdeduz, imponetto, ivap, ivasal, totpaga, naggiuntiv, sumnondeci)
 VALUES (1, '2024-09-10', '1', (SELECT v FROM c WHERE nome = 'eseguiti'), 0, 1, (SELECT v FROM c WHERE nome = 'asta'),
         (SELECT v FROM c WHERE nome = 'netti'), (SELECT v FROM c WHERE nome = 'quota'),
         5, (SELECT v FROM c WHERE nome = 'cauzione'), 0.5, (SELECT v FROM c WHERE nome = 'infortuni'), 0, 0,
         (SELECT v FROM c WHERE nome = 'deduzioni'), (SELECT v FROM c WHERE nome = 'netto'), 10,
         (SELECT v FROM c WHERE nome = 'iva'), (SELECT v FROM c WHERE nome = 'netto') + (SELECT v FROM c WHERE nome = 'iva'),
         'prima', 0);
INSERT INTO pagamenti (ncertifpag, datacertif, pagato) VALUES (1, '2024-09-10', (SELECT v FROM c WHERE nome = 'netto'));

-- The contract row.
INSERT INTO contabilita (COMUNE, INTE1, DESCRIZ1, COMMITTE, PROGETTIS, DATA, DIV_RIPART, IVA1, TOT_COMP, VAR_ASTA, IMP_VARIA,
  NETTO_IMPO, IMP_AGGIU1, TOTAIVA, NUMPERI, NETTO_PER1, DATA_CONTR, IMPRESA, SEDE_IMPRE, REG_CONTRA, REG_DATA, REG_VOL_N,
  DIRETTORE, INAIL_DI, INAIL_POS, CONSEGNA, IN_LAVORI, TEMPO_UTIL, SCADENZA, SOSPENSION, PROROGA, CAUZIONE, ANTICIPO,
  IVA_IMPOL1, IVA_IMPOL2, AGGIU2, AGGIU3, AGGIU4, IMP_AGGIU4, DES_SOMMA5, NUM_U_SAL, DATA_U_SAL, TOT_SAL, TOT_PAGATO,
  IMP_CAUZIO, ART_C_PAG, DES3, FINITO_LAV)
 SELECT p.COMUNE, p.INTE1, p.DESCRIZ1, p.COMMITTE, p.PROGETTIS, p.DATA, 'S', 10, c1.v, c2.v, ROUND(c1.v * c2.v / 100, 2),
  c1.v + ROUND(c1.v * c2.v / 100, 2), (SELECT v FROM c WHERE nome = 'sicurezza'),
  ROUND((c1.v + ROUND(c1.v * c2.v / 100, 2) + (SELECT v FROM c WHERE nome = 'sicurezza')) * 0.10, 2),
  1, (SELECT v FROM c WHERE nome = 'atto'), '2024-05-20', 'Edilizia Alpina S.r.l.', 'Via Roma 12, Torino', 'Torino',
  '2024-05-27', '214', 'Arch. Laura Bianchi', 'Torino', '10987654', '2024-06-03', '2024-06-05', 120, '2024-10-01', 10, 15,
  5, 0, 50, 0, 'il ripristino della recinzione di cantiere', '18', '19', 300, 'Valleverde', 1, '2024-09-10',
  (SELECT v FROM c WHERE nome = 'eseguiti'), (SELECT v FROM c WHERE nome = 'netto'), (SELECT v FROM c WHERE nome = 'cauzione'),
  '27', 'Lavori eseguiti a regola d''arte, senza riserve dell''impresa.', '2024-10-31'
 FROM progetto p, c c1, c c2 WHERE c1.nome = 'lavori' AND c2.nome = 'asta';

DROP TABLE c
