* cox's post-fit variables and robust variance against R's survival
* (cox_postfit_table.R writes this file); agreement to 1e-7 relative
* (1e-9 absolute for values near zero).
set obs 40
generate t = 1 + mod(7*_n, 17)
generate d = mod(_n, 5) != 0
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate g = 1 + mod(_n, 6)
generate w = 1 + mod(_n, 3)
generate double e = .
program define near
    args v
    assert abs(`v' - e) <= 1e-7 * abs(e) + 1e-9 | (missing(`v') & missing(e))
end
* breslow ties
quietly cox t x1 x2, dead(d) breslow mgale(mg) esr(s*) schoenfeld(sc*) scaledsch(ss*) basechazard(H) basesurv(S)
quietly replace e = .
quietly replace e = 0.63269487360342647 in 1
quietly replace e = -2.0705936073831301 in 2
quietly replace e = 0.82024471536836174 in 3
quietly replace e = -0.32438531105372337 in 4
quietly replace e = -0.069104635988181451 in 5
quietly replace e = 0.44425895514623159 in 6
quietly replace e = -0.48444431895988727 in 7
quietly replace e = 0.74924727720256823 in 8
quietly replace e = -0.75776019118360582 in 9
quietly replace e = -0.10606763447851564 in 10
quietly replace e = 0.2378426246855545 in 11
quietly replace e =  -1.63744914338898 in 12
quietly replace e = 0.65322639299130247 in 13
quietly replace e = 0.15536954992992436 in 14
quietly replace e = -0.15670449451008683 in 15
quietly replace e = -0.1202727821534928 in 16
quietly replace e = 0.95884768258431907 in 17
quietly replace e = 0.50682084121814808 in 18
quietly replace e = -0.35040945757105857 in 19
quietly replace e = -0.24135671867946654 in 20
quietly replace e = 0.41755156227289625 in 21
quietly replace e = 0.90721347513189698 in 22
quietly replace e = 0.2538086694014472 in 23
quietly replace e = -1.1782472418260284 in 24
quietly replace e = -0.33668470163951936 in 25
quietly replace e = 0.15517201970349992 in 26
quietly replace e = 0.85758340140993128 in 27
quietly replace e = 0.63368616533441158 in 28
quietly replace e = -2.5412926648404843 in 29
quietly replace e = -0.46561156788116459 in 30
quietly replace e = -0.13408200678732096 in 31
quietly replace e = 0.78959348719685907 in 32
quietly replace e = 0.50731775235837739 in 33
quietly replace e = 0.94474494411745125 in 34
quietly replace e = -0.2370354925135961 in 35
quietly replace e = -0.81318950494823361 in 36
quietly replace e = 0.6458374355677432 in 37
quietly replace e = 0.21794875729037322 in 38
quietly replace e = 0.86384670055244483 in 39
quietly replace e = -0.32816580728069233 in 40
near mg
quietly replace e = .
quietly replace e = -0.056772027118572418 in 1
quietly replace e = -1.9401349007114277 in 2
quietly replace e = -0.47108701157122235 in 3
quietly replace e = -0.064695269152685253 in 4
quietly replace e = 0.061813053658153747 in 5
quietly replace e = 0.1155380984149887 in 6
quietly replace e = 0.79002692406756447 in 7
quietly replace e = -0.151495868392102 in 8
quietly replace e = -0.58798718513598436 in 9
quietly replace e = 0.059775689825191575 in 10
quietly replace e = 0.20865000477895151 in 11
quietly replace e = 0.97948886912823119 in 12
quietly replace e = 0.10209819843430758 in 13
quietly replace e = 0.025007405670302997 in 14
quietly replace e = 0.036649328182532193 in 15
quietly replace e = -0.023286380309662277 in 16
quietly replace e = -0.53371659966093166 in 17
quietly replace e = 0.30698702197783473 in 18
quietly replace e = 0.30778610929146483 in 19
quietly replace e = -0.02357988620766089 in 20
quietly replace e = -0.35157798405115148 in 21
quietly replace e = -0.21099012427446706 in 22
quietly replace e = 0.25781323695208141 in 23
quietly replace e = 0.63852033342972647 in 24
quietly replace e = -0.14633267804922001 in 25
quietly replace e = -0.020517930467713337 in 26
quietly replace e = 0.079729862668988544 in 27
quietly replace e = -0.65072007878408533 in 28
quietly replace e = -0.24809701991431399 in 29
quietly replace e = -0.35986962118987353 in 30
quietly replace e = 0.24054149712163148 in 31
quietly replace e = 0.32584012038415611 in 32
quietly replace e = -0.3366172182430574 in 33
quietly replace e = 0.10396327058984256 in 34
quietly replace e = 0.2857677059792208 in 35
quietly replace e = 0.089320481557408182 in 36
quietly replace e = 0.48926197850317255 in 37
quietly replace e = 0.016349684816632525 in 38
quietly replace e = 0.37478741821872047 in 39
quietly replace e = 0.28176148958302683 in 40
near s1
quietly replace e = .
quietly replace e = 0.060875370088200417 in 1
quietly replace e = -2.5532950780989698 in 2
quietly replace e = -0.244635934656457 in 3
quietly replace e = -0.40441708836182882 in 4
quietly replace e = 0.038725956282784704 in 5
quietly replace e = 0.38870365414982233 in 6
quietly replace e = 0.50765756193358813 in 7
quietly replace e = 0.34350462846380547 in 8
quietly replace e = 0.77138837404947003 in 9
quietly replace e = -0.019842499004169706 in 10
quietly replace e = -0.22199014043667062 in 11
quietly replace e = 0.2076806541866604 in 12
quietly replace e = 0.7925884790510711 in 13
quietly replace e = -0.14275700603625896 in 14
quietly replace e = -0.14615663024142769 in 15
quietly replace e = 0.067171183045274321 in 16
quietly replace e = 0.65492617327311919 in 17
quietly replace e = -0.3149578339592552 in 18
quietly replace e = -0.34173881104730325 in 19
quietly replace e = 0.25646420231822431 in 20
quietly replace e = 0.0052338617401025047 in 21
quietly replace e = -1.1825560652252978 in 22
quietly replace e = 0.05886299282710588 in 23
quietly replace e = -1.2721630683681493 in 24
quietly replace e = 0.10448273419213985 in 25
quietly replace e = 0.1439472057333146 in 26
quietly replace e = -0.49187820859133502 in 27
quietly replace e = 0.55095783307602064 in 28
quietly replace e = 2.0375115150489176 in 29
quietly replace e = -0.20570524823490069 in 30
quietly replace e = 0.044209239417361178 in 31
quietly replace e = 0.12514658606051812 in 32
quietly replace e = -0.6254803782241436 in 33
quietly replace e = -0.063265193582922347 in 34
quietly replace e = -0.28823005609270219 in 35
quietly replace e = 0.090967602818152513 in 36
quietly replace e = 0.61717952988493363 in 37
quietly replace e = -0.20298396031318408 in 38
quietly replace e = 0.60196498049133385 in 39
quietly replace e = 0.25190288234305763 in 40
near s2
quietly summarize sc1 if d, meanonly
assert reldif(r(sum), 1.8318679906315083e-15) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = sc1^2 if d
quietly summarize q, meanonly
assert reldif(r(sum), 11.530147592277949) < 1e-7
quietly replace q = sc1*t if d
quietly summarize q, meanonly
assert reldif(r(sum), -8.8859194332736067) < 1e-7
drop q
quietly summarize sc2 if d, meanonly
assert reldif(r(sum), 5.5511151231257827e-16) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = sc2^2 if d
quietly summarize q, meanonly
assert reldif(r(sum),  18.93356533327405) < 1e-7
quietly replace q = sc2*t if d
quietly summarize q, meanonly
assert reldif(r(sum), -6.461135809249372) < 1e-7
drop q
quietly summarize ss1 if d, meanonly
assert reldif(r(sum), 15.307099276188129) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = ss1^2 if d
quietly summarize q, meanonly
assert reldif(r(sum), 65.208901683349339) < 1e-7
quietly replace q = ss1*t if d
quietly summarize q, meanonly
assert reldif(r(sum), 131.08474654524537) < 1e-7
drop q
quietly summarize ss2 if d, meanonly
assert reldif(r(sum), 1.0333140490887673) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = ss2^2 if d
quietly summarize q, meanonly
assert reldif(r(sum), 43.354284800086617) < 1e-7
quietly replace q = ss2*t if d
quietly summarize q, meanonly
assert reldif(r(sum), 2.0429179130816877) < 1e-7
drop q
quietly replace e = .
quietly replace e = 0.22582791954702489 in 1
quietly replace e = 1.1238278704203875 in 2
quietly replace e = 0.13067306208851695 in 3
quietly replace e = 0.5731200067106843 in 4
quietly replace e = 0.05939711372733756 in 5
quietly replace e = 0.28435275767655055 in 6
quietly replace e = 1.5086059888806578 in 7
quietly replace e = 0.1516995826186695 in 8
quietly replace e = 0.69181615764839977 in 9
quietly replace e = 0.075870923252583031 in 10
quietly replace e = 0.35467411207732169 in 11
quietly replace e = 2.2306443717784301 in 12
quietly replace e = 0.1745898900834483 in 13
quietly replace e = 0.84463045007007564 in 14
quietly replace e = 0.093284237450754107 in 15
quietly replace e = 0.43385334028290623 in 16
quietly replace e = 0.02896508897094106 in 17
quietly replace e = 0.22582791954702489 in 18
quietly replace e = 1.1238278704203875 in 19
quietly replace e = 0.13067306208851695 in 20
quietly replace e = 0.5731200067106843 in 21
quietly replace e = 0.05939711372733756 in 22
quietly replace e = 0.28435275767655055 in 23
quietly replace e = 1.5086059888806578 in 24
quietly replace e = 0.1516995826186695 in 25
quietly replace e = 0.69181615764839977 in 26
quietly replace e = 0.075870923252583031 in 27
quietly replace e = 0.35467411207732169 in 28
quietly replace e = 2.2306443717784301 in 29
quietly replace e = 0.1745898900834483 in 30
quietly replace e = 0.84463045007007564 in 31
quietly replace e = 0.093284237450754107 in 32
quietly replace e = 0.43385334028290623 in 33
quietly replace e = 0.02896508897094106 in 34
quietly replace e = 0.22582791954702489 in 35
quietly replace e = 1.1238278704203875 in 36
quietly replace e = 0.13067306208851695 in 37
quietly replace e = 0.5731200067106843 in 38
quietly replace e = 0.05939711372733756 in 39
quietly replace e = 0.28435275767655055 in 40
near H
quietly replace e = .
quietly replace e = 0.79200658232484389 in 1
quietly replace e = 0.26952545212905538 in 2
quietly replace e = 0.87420324727665977 in 3
quietly replace e = 0.54147765224849642 in 4
quietly replace e = 0.94077819987785716 in 5
quietly replace e = 0.74377036075453307 in 6
quietly replace e = 0.16038251943701187 in 7
quietly replace e = 0.85569352886717998 in 8
quietly replace e = 0.47337708381514476 in 9
quietly replace e = 0.92516630567989766 in 10
quietly replace e = 0.69031384574844001 in 11
quietly replace e =                  0 in 12
quietly replace e = 0.83588019200518704 in 13
quietly replace e = 0.40001475844616124 in 14
quietly replace e = 0.90887630235952543 in 15
quietly replace e = 0.63363267897673248 in 16
quietly replace e = 0.97074971083039818 in 17
quietly replace e = 0.79200658232484389 in 18
quietly replace e = 0.26952545212905538 in 19
quietly replace e = 0.87420324727665977 in 20
quietly replace e = 0.54147765224849642 in 21
quietly replace e = 0.94077819987785716 in 22
quietly replace e = 0.74377036075453307 in 23
quietly replace e = 0.16038251943701187 in 24
quietly replace e = 0.85569352886717998 in 25
quietly replace e = 0.47337708381514476 in 26
quietly replace e = 0.92516630567989766 in 27
quietly replace e = 0.69031384574844001 in 28
quietly replace e =                  0 in 29
quietly replace e = 0.83588019200518704 in 30
quietly replace e = 0.40001475844616124 in 31
quietly replace e = 0.90887630235952543 in 32
quietly replace e = 0.63363267897673248 in 33
quietly replace e = 0.97074971083039818 in 34
quietly replace e = 0.79200658232484389 in 35
quietly replace e = 0.26952545212905538 in 36
quietly replace e = 0.87420324727665977 in 37
quietly replace e = 0.54147765224849642 in 38
quietly replace e = 0.94077819987785716 in 39
quietly replace e = 0.74377036075453307 in 40
near S
drop mg s1 s2 sc1 sc2 ss1 ss2 H S
* efron ties
quietly cox t x1 x2, dead(d) efron mgale(mg) esr(s*) schoenfeld(sc*) scaledsch(ss*) basechazard(H) basesurv(S)
quietly replace e = .
quietly replace e = 0.65176056080659461 in 1
quietly replace e = -2.1001741463440697 in 2
quietly replace e = 0.83418633914616969 in 3
quietly replace e = -0.28088721304360886 in 4
quietly replace e = -0.068240126149516439 in 5
quietly replace e = 0.45940509106533245 in 6
quietly replace e = -0.4777685233942599 in 7
quietly replace e = 0.74685240546292175 in 8
quietly replace e = -0.76392662867072447 in 9
quietly replace e = -0.10604510884309677 in 10
quietly replace e = 0.26418349567941746 in 11
quietly replace e = -1.8011658747406312 in 12
quietly replace e = 0.64490866470022712 in 13
quietly replace e = 0.18316088408813991 in 14
quietly replace e = -0.15876711467328036 in 15
quietly replace e = -0.10664323037245449 in 16
quietly replace e = 0.9690549857951094 in 17
quietly replace e = 0.52903521318353841 in 18
quietly replace e = -0.30267362320253977 in 19
quietly replace e = -0.24204597029426442 in 20
quietly replace e = 0.46177927175574351 in 21
quietly replace e = 0.91972413203031023 in 22
quietly replace e = 0.26889048916978164 in 23
quietly replace e = -1.2480902559888696 in 24
quietly replace e = -0.34236100072525283 in 25
quietly replace e = 0.16626718531486995 in 26
quietly replace e = 0.85658283796086665 in 27
quietly replace e = 0.65221095068944002 in 28
quietly replace e = -2.7883431356609862 in 29
quietly replace e = -0.4802314046254561 in 30
quietly replace e = -0.10470675285897157 in 31
quietly replace e = 0.78528072383542313 in 32
quietly replace e = 0.53499549430090176 in 33
quietly replace e = 0.95814945012605368 in 34
quietly replace e = -0.23657034205299585 in 35
quietly replace e = -0.76175738929523806 in 36
quietly replace e = 0.65885569832468449 in 37
quietly replace e = 0.27210137046833049 in 38
quietly replace e = 0.87787844055630826 in 39
quietly replace e = -0.3248658435239471 in 40
near mg
quietly replace e = .
quietly replace e = -0.061678052598766825 in 1
quietly replace e = -1.8949242221596636 in 2
quietly replace e = -0.48231861094026851 in 3
quietly replace e = -0.034124737690524397 in 4
quietly replace e = 0.061701370353842995 in 5
quietly replace e = 0.13048278532343871 in 6
quietly replace e = 0.76562287681071517 in 7
quietly replace e = -0.1597187773124161 in 8
quietly replace e = -0.56595241751498626 in 9
quietly replace e = 0.060795826530554521 in 10
quietly replace e = 0.21764341961579517 in 11
quietly replace e = 1.0444377556785442 in 12
quietly replace e = 0.092675498913354248 in 13
quietly replace e = -0.030920695378321227 in 14
quietly replace e = 0.038693378839882657 in 15
quietly replace e = 0.00091554560056966369 in 16
quietly replace e = -0.5509362849263002 in 17
quietly replace e = 0.31785340329751144 in 18
quietly replace e = 0.35202971141208467 in 19
quietly replace e = -0.021626325180549417 in 20
quietly replace e = -0.40494831732109432 in 21
quietly replace e = -0.22067650250610268 in 22
quietly replace e = 0.28454362513815229 in 23
quietly replace e = 0.64289487299624226 in 24
quietly replace e = -0.1458052378509245 in 25
quietly replace e = -0.007419108156313553 in 26
quietly replace e = 0.070999159360280173 in 27
quietly replace e = -0.68038970895853423 in 28
quietly replace e = -0.311309750303772 in 29
quietly replace e = -0.36675904411664584 in 30
quietly replace e = 0.20628529277150073 in 31
quietly replace e = 0.31564131602839485 in 32
quietly replace e = -0.35211660253173771 in 33
quietly replace e = 0.094021945557528172 in 34
quietly replace e = 0.28709550977022924 in 35
quietly replace e = 0.16429503244930144 in 36
quietly replace e = 0.49745374121314556 in 37
quietly replace e = -0.0092737424333172291 in 38
quietly replace e = 0.37451591379872617 in 39
quietly replace e = 0.28030015642044454 in 40
near s1
quietly replace e = .
quietly replace e = 0.047866465564547961 in 1
quietly replace e = -2.5420522583705569 in 2
quietly replace e = -0.24481559837895792 in 3
quietly replace e = -0.34465785072375238 in 4
quietly replace e = 0.038700430687088158 in 5
quietly replace e = 0.40989760482777399 in 6
quietly replace e = 0.56376813396381387 in 7
quietly replace e = 0.33700220059680525 in 8
quietly replace e = 0.76062746511784285 in 9
quietly replace e = -0.01912468567318993 in 10
quietly replace e = -0.27110601334875317 in 11
quietly replace e = 0.18411590252352025 in 12
quietly replace e = 0.77711083077220744 in 13
quietly replace e = -0.19629478073947956 in 14
quietly replace e = -0.14700380888177023 in 15
quietly replace e = 0.034829128516820809 in 16
quietly replace e = 0.65791047999442431 in 17
quietly replace e = -0.3433934401128711 in 18
quietly replace e = -0.26606856352890274 in 19
quietly replace e = 0.25812015697891028 in 20
quietly replace e = 0.030584780695264036 in 21
quietly replace e = -1.2075856677285421 in 22
quietly replace e = 0.070389890442216635 in 23
quietly replace e = -1.2935058464267022 in 24
quietly replace e = 0.10768487259087578 in 25
quietly replace e = 0.12843532959308238 in 26
quietly replace e = -0.49722208165798204 in 27
quietly replace e = 0.54472186490992347 in 28
quietly replace e = 2.1883041552672711 in 29
quietly replace e = -0.20994818134334825 in 30
quietly replace e = -0.02830105456422732 in 31
quietly replace e = 0.11858584800738153 in 32
quietly replace e = -0.69278625755857048 in 33
quietly replace e = -0.068094641097907457 in 34
quietly replace e = -0.28601711532702695 in 35
quietly replace e = 0.12625076904825189 in 36
quietly replace e = 0.63464023707385375 in 37
quietly replace e = -0.21552446480969625 in 38
quietly replace e = 0.60330075576159559 in 39
quietly replace e = 0.25065500733876489 in 40
near s2
quietly summarize sc1 if d, meanonly
assert reldif(r(sum), 2.7200464103316335e-15) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = sc1^2 if d
quietly summarize q, meanonly
assert reldif(r(sum), 11.778414692502693) < 1e-7
quietly replace q = sc1*t if d
quietly summarize q, meanonly
assert reldif(r(sum), -7.7048185686803254) < 1e-7
drop q
quietly summarize sc2 if d, meanonly
assert reldif(r(sum), -1.6653345369377348e-15) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = sc2^2 if d
quietly summarize q, meanonly
assert reldif(r(sum), 19.466695381101154) < 1e-7
quietly replace q = sc2*t if d
quietly summarize q, meanonly
assert reldif(r(sum), -4.9307746243590547) < 1e-7
drop q
quietly summarize ss1 if d, meanonly
assert reldif(r(sum), 16.031074864616855) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = ss1^2 if d
quietly summarize q, meanonly
assert reldif(r(sum), 68.197516163078902) < 1e-7
quietly replace q = ss1*t if d
quietly summarize q, meanonly
assert reldif(r(sum), 140.33281642416455) < 1e-7
drop q
quietly summarize ss2 if d, meanonly
assert reldif(r(sum), 1.3690745413350363) < 1e-7 | abs(r(sum)) < 1e-9
quietly generate double q = ss2^2 if d
quietly summarize q, meanonly
assert reldif(r(sum), 44.241508606369862) < 1e-7
quietly replace q = ss2*t if d
quietly summarize q, meanonly
assert reldif(r(sum), 7.4120818587805202) < 1e-7
drop q
quietly replace e = .
quietly replace e = 0.22186525185944256 in 1
quietly replace e = 1.1966007091989563 in 2
quietly replace e = 0.12815672126831745 in 3
quietly replace e = 0.57835226381252713 in 4
quietly replace e = 0.058366277528906545 in 5
quietly replace e = 0.28084803841243516 in 6
quietly replace e =  1.633367222621356 in 7
quietly replace e = 0.14854885917832419 in 8
quietly replace e = 0.70135169351698434 in 9
quietly replace e = 0.074328320452421673 in 10
quietly replace e = 0.35135460696007248 in 11
quietly replace e = 2.7010417073556767 in 12
quietly replace e = 0.17075644058097963 in 13
quietly replace e = 0.85772670958340902 in 14
quietly replace e = 0.091193887986006389 in 15
quietly replace e = 0.43149185713184068 in 16
quietly replace e = 0.028422980989191333 in 17
quietly replace e = 0.22186525185944256 in 18
quietly replace e = 1.1966007091989563 in 19
quietly replace e = 0.12815672126831745 in 20
quietly replace e = 0.57835226381252713 in 21
quietly replace e = 0.058366277528906545 in 22
quietly replace e = 0.28084803841243516 in 23
quietly replace e =  1.633367222621356 in 24
quietly replace e = 0.14854885917832419 in 25
quietly replace e = 0.70135169351698434 in 26
quietly replace e = 0.074328320452421673 in 27
quietly replace e = 0.35135460696007248 in 28
quietly replace e = 2.7010417073556767 in 29
quietly replace e = 0.17075644058097963 in 30
quietly replace e = 0.85772670958340902 in 31
quietly replace e = 0.091193887986006389 in 32
quietly replace e = 0.43149185713184068 in 33
quietly replace e = 0.028422980989191333 in 34
quietly replace e = 0.22186525185944256 in 35
quietly replace e = 1.1966007091989563 in 36
quietly replace e = 0.12815672126831745 in 37
quietly replace e = 0.57835226381252713 in 38
quietly replace e = 0.058366277528906545 in 39
quietly replace e = 0.28084803841243516 in 40
near H
drop mg s1 s2 sc1 sc2 ss1 ss2 H S
* no covariates, breslow ties
quietly cox t, dead(d) breslow mgale(mg) basechazard(H) basesurv(S)
assert colsof(e(b)) == 0 & e(df_m) == 0 & e(N) == 40
assert reldif(e(ll), -86.038161023858734) < 1e-7
assert e(ll_0) == e(ll)
quietly replace e = .
quietly replace e = 0.61646867563675722 in 1
quietly replace e = -0.76177807760999605 in 2
quietly replace e = 0.77397783314591462 in 3
quietly replace e = 0.070833755001836529 in 4
quietly replace e = -0.10263157894736842 in 5
quietly replace e = 0.52123058039866188 in 6
quietly replace e = -1.2617780776099963 in 7
quietly replace e = 0.73826354743162892 in 8
quietly replace e = -0.11098442681634535 in 9
quietly replace e = -0.13120300751879699 in 10
quietly replace e = 0.41011946928755083 in 11
quietly replace e = -2.2617780776099963 in 12
quietly replace e = 0.69980200897009048 in 13
quietly replace e = -0.33320664903856745 in 14
quietly replace e = -0.16150603782182729 in 15
quietly replace e = 0.28511946928755083 in 16
quietly replace e = 0.94999999999999996 in 17
quietly replace e = 0.61646867563675722 in 18
quietly replace e = -0.76177807760999605 in 19
quietly replace e = -0.22602216685408535 in 20
quietly replace e = 0.070833755001836529 in 21
quietly replace e = 0.89736842105263159 in 22
quietly replace e = 0.52123058039866188 in 23
quietly replace e = -1.2617780776099963 in 24
quietly replace e = -0.26173645256837108 in 25
quietly replace e = -0.11098442681634535 in 26
quietly replace e = 0.86879699248120301 in 27
quietly replace e = 0.41011946928755083 in 28
quietly replace e = -2.2617780776099963 in 29
quietly replace e = -0.30019799102990952 in 30
quietly replace e = -0.33320664903856745 in 31
quietly replace e = 0.83849396217817274 in 32
quietly replace e = 0.28511946928755083 in 33
quietly replace e = 0.94999999999999996 in 34
quietly replace e = -0.38353132436324283 in 35
quietly replace e = -0.76177807760999605 in 36
quietly replace e = 0.77397783314591462 in 37
quietly replace e = 0.070833755001836529 in 38
quietly replace e = 0.89736842105263159 in 39
quietly replace e = -0.47876941960133806 in 40
near mg
quietly replace e = .
quietly replace e = 0.38353132436324289 in 1
quietly replace e = 1.7617780776099961 in 2
quietly replace e = 0.22602216685408535 in 3
quietly replace e = 0.92916624499816347 in 4
quietly replace e = 0.10263157894736842 in 5
quietly replace e = 0.47876941960133812 in 6
quietly replace e = 2.2617780776099963 in 7
quietly replace e = 0.26173645256837108 in 8
quietly replace e = 1.1109844268163453 in 9
quietly replace e = 0.13120300751879699 in 10
quietly replace e = 0.58988053071244917 in 11
quietly replace e = 3.2617780776099963 in 12
quietly replace e = 0.30019799102990952 in 13
quietly replace e = 1.3332066490385674 in 14
quietly replace e = 0.16150603782182729 in 15
quietly replace e = 0.71488053071244917 in 16
quietly replace e = 0.050000000000000003 in 17
quietly replace e = 0.38353132436324289 in 18
quietly replace e = 1.7617780776099961 in 19
quietly replace e = 0.22602216685408535 in 20
quietly replace e = 0.92916624499816347 in 21
quietly replace e = 0.10263157894736842 in 22
quietly replace e = 0.47876941960133812 in 23
quietly replace e = 2.2617780776099963 in 24
quietly replace e = 0.26173645256837108 in 25
quietly replace e = 1.1109844268163453 in 26
quietly replace e = 0.13120300751879699 in 27
quietly replace e = 0.58988053071244917 in 28
quietly replace e = 3.2617780776099963 in 29
quietly replace e = 0.30019799102990952 in 30
quietly replace e = 1.3332066490385674 in 31
quietly replace e = 0.16150603782182729 in 32
quietly replace e = 0.71488053071244917 in 33
quietly replace e = 0.050000000000000003 in 34
quietly replace e = 0.38353132436324289 in 35
quietly replace e = 1.7617780776099961 in 36
quietly replace e = 0.22602216685408535 in 37
quietly replace e = 0.92916624499816347 in 38
quietly replace e = 0.10263157894736842 in 39
quietly replace e = 0.47876941960133812 in 40
near H
quietly replace e = .
quietly replace e = 0.67407707499164826 in 1
quietly replace e = 0.13552872407124905 in 2
quietly replace e = 0.79309593630920916 in 3
quietly replace e = 0.37270399119307246 in 4
quietly replace e = 0.89999999999797042 in 5
quietly replace e = 0.60987925831690204 in 6
quietly replace e = 0.067764362033652326 in 7
quietly replace e = 0.76477108144102313 in 8
quietly replace e = 0.30493962916141976 in 9
quietly replace e = 0.87428571428374269 in 10
quietly replace e = 0.54211489628267684 in 11
quietly replace e =                  0 in 12
quietly replace e = 0.7353568090779069 in 13
quietly replace e = 0.23717526712209733 in 14
quietly replace e = 0.84779220779029596 in 15
quietly replace e = 0.47435053423945339 in 16
quietly replace e = 0.94999999999708962 in 17
quietly replace e = 0.67407707499164826 in 18
quietly replace e = 0.13552872407124905 in 19
quietly replace e = 0.79309593630920916 in 20
quietly replace e = 0.37270399119307246 in 21
quietly replace e = 0.89999999999797042 in 22
quietly replace e = 0.60987925831690204 in 23
quietly replace e = 0.067764362033652326 in 24
quietly replace e = 0.76477108144102313 in 25
quietly replace e = 0.30493962916141976 in 26
quietly replace e = 0.87428571428374269 in 27
quietly replace e = 0.54211489628267684 in 28
quietly replace e =                  0 in 29
quietly replace e = 0.7353568090779069 in 30
quietly replace e = 0.23717526712209733 in 31
quietly replace e = 0.84779220779029596 in 32
quietly replace e = 0.47435053423945339 in 33
quietly replace e = 0.94999999999708962 in 34
quietly replace e = 0.67407707499164826 in 35
quietly replace e = 0.13552872407124905 in 36
quietly replace e = 0.79309593630920916 in 37
quietly replace e = 0.37270399119307246 in 38
quietly replace e = 0.89999999999797042 in 39
quietly replace e = 0.60987925831690204 in 40
near S
drop mg H S
* no covariates, efron ties
quietly cox t, dead(d) efron mgale(mg) basechazard(H) basesurv(S)
assert colsof(e(b)) == 0 & e(df_m) == 0 & e(N) == 40
assert reldif(e(ll), -83.827534395501644) < 1e-7
assert e(ll_0) == e(ll)
quietly replace e = .
quietly replace e = 0.63396867985706851 in 1
quietly replace e = -0.7082753541708533 in 2
quietly replace e = 0.78821696780100858 in 3
quietly replace e = 0.12057634968085074 in 4
quietly replace e = -0.10398384214173688 in 5
quietly replace e = 0.53961050180323822 in 6
quietly replace e = -1.3138309097264087 in 7
quietly replace e = 0.73583601542005617 in 8
quietly replace e = -0.10152932242482149 in 9
quietly replace e = -0.13255527071316545 in 10
quietly replace e = 0.42964318154180026 in 11
quietly replace e = -2.4804975763930757 in 12
quietly replace e = 0.69737447695851773 in 13
quietly replace e = -0.32514043353593269 in 14
quietly replace e = -0.16285830101619575 in 15
quietly replace e = 0.30439808350258457 in 16
quietly replace e = 0.9621794871794872 in 17
quietly replace e = 0.63396867985706851 in 18
quietly replace e = -0.7082753541708533 in 19
quietly replace e = -0.22844969886565811 in 20
quietly replace e = 0.12057634968085074 in 21
quietly replace e = 0.90952967137177665 in 22
quietly replace e = 0.53961050180323822 in 23
quietly replace e = -1.3138309097264087 in 24
quietly replace e = -0.26416398457994383 in 25
quietly replace e = -0.10152932242482149 in 26
quietly replace e = 0.86744472928683458 in 27
quietly replace e = 0.42964318154180026 in 28
quietly replace e = -2.4804975763930757 in 29
quietly replace e = -0.30262552304148227 in 30
quietly replace e = -0.32514043353593269 in 31
quietly replace e = 0.83714169898380431 in 32
quietly replace e = 0.30439808350258457 in 33
quietly replace e = 0.9621794871794872 in 34
quietly replace e = -0.3877704505777142 in 35
quietly replace e = -0.7082753541708533 in 36
quietly replace e = 0.78821696780100858 in 37
quietly replace e = 0.12057634968085074 in 38
quietly replace e = 0.90952967137177665 in 39
quietly replace e = -0.4853894981967618 in 40
near mg
quietly replace e = .
quietly replace e = 0.38777045057771414 in 1
quietly replace e =  1.897164243059742 in 2
quietly replace e = 0.22844969886565811 in 3
quietly replace e = 0.96062023151573039 in 4
quietly replace e = 0.10398384214173688 in 5
quietly replace e = 0.4853894981967618 in 6
quietly replace e = 2.4804975763930752 in 7
quietly replace e = 0.26416398457994383 in 8
quietly replace e = 1.1515293224248213 in 9
quietly replace e = 0.13255527071316545 in 10
quietly replace e = 0.59976858316408199 in 11
quietly replace e = 3.9804975763930752 in 12
quietly replace e = 0.30262552304148227 in 13
quietly replace e = 1.3876404335359325 in 14
quietly replace e = 0.16285830101619575 in 15
quietly replace e = 0.72893524983074864 in 16
quietly replace e = 0.050641025641025642 in 17
quietly replace e = 0.38777045057771414 in 18
quietly replace e =  1.897164243059742 in 19
quietly replace e = 0.22844969886565811 in 20
quietly replace e = 0.96062023151573039 in 21
quietly replace e = 0.10398384214173688 in 22
quietly replace e = 0.4853894981967618 in 23
quietly replace e = 2.4804975763930752 in 24
quietly replace e = 0.26416398457994383 in 25
quietly replace e = 1.1515293224248213 in 26
quietly replace e = 0.13255527071316545 in 27
quietly replace e = 0.59976858316408199 in 28
quietly replace e = 3.9804975763930752 in 29
quietly replace e = 0.30262552304148227 in 30
quietly replace e = 1.3876404335359325 in 31
quietly replace e = 0.16285830101619575 in 32
quietly replace e = 0.72893524983074864 in 33
quietly replace e = 0.050641025641025642 in 34
quietly replace e = 0.38777045057771414 in 35
quietly replace e =  1.897164243059742 in 36
quietly replace e = 0.22844969886565811 in 37
quietly replace e = 0.96062023151573039 in 38
quietly replace e = 0.10398384214173688 in 39
quietly replace e = 0.4853894981967618 in 40
near H
drop mg H S
* robust variance
quietly cox t x1 x2, dead(d) robust noadjust
assert reldif(_se[x1], 0.19837026152700246) < 1e-7
assert reldif(_se[x2], 0.1980502290441489) < 1e-7
matrix V = e(V)
matrix M = e(V_modelbased)
assert reldif(V[2,1], 0.0048093199895334355) < 1e-7
assert reldif(M[1,1], 0.069886060137868578) < 1e-7
assert "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald"
quietly cox t x1 x2, dead(d) robust
assert reldif(_se[x1], 0.20089737310707789) < 1e-7
* clustered
quietly cox t x1 x2, dead(d) cluster(g) noadjust
assert reldif(_se[x1], 0.22390627897705173) < 1e-7
assert reldif(_se[x2], 0.17158052372670851) < 1e-7
assert e(N_clust) == 6
* probability weights
quietly cox t x1 x2 [pweight=w], dead(d) noadjust
assert reldif(_b[x1], 0.39329427685459672) < 1e-7
assert reldif(_se[x1], 0.21230444111535535) < 1e-7
assert reldif(_se[x2], 0.22737787333149548) < 1e-7
assert "`e(crittype)'" == "log pseudolikelihood"
