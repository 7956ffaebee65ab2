@echo off
rem Prepara esta maquina como terminal de red de Tessaline 1.10, sin ventanas ni preguntas,
rem y deja constancia de cada cambio en una bitacora comun. Ejecutelo como administrador,
rem por ejemplo como script de inicio del equipo o con una herramienta de ejecucion remota.
rem   SERVIDOR  la carpeta del programa en la unidad de red del servidor (T:\Tsl\)
rem   BITACORA  el archivo donde cada programa anota sus cambios y su resultado
setlocal
if not defined SERVIDOR set SERVIDOR=T:\Tsl\
if not defined BITACORA set BITACORA=%SERVIDOR%Resp\bitacora.txt

rem La terminal usa el programa del servidor.
start "" /wait %SERVIDOR%Lib\Tsl110_TI.exe /tipo:RED /servidor:%SERVIDOR% /silencioso "/bitacora:%BITACORA%"
set CODIGO=%ERRORLEVEL%
if not "%CODIGO%"=="0" goto fallo

rem Registro, configuracion, carpetas y accesos directos, revisados una vez mas.
start "" /wait %SERVIDOR%Lib\Tsl110_Verif.exe /silencioso "/bitacora:%BITACORA%"
set CODIGO=%ERRORLEVEL%
if not "%CODIGO%"=="0" goto fallo

echo Terminal preparada.
exit /b 0

:fallo
rem 1 rechazado, 2 argumentos equivocados, 3 fallo un paso.
echo La preparacion termino con el codigo %CODIGO%. Los detalles estan en %BITACORA%
exit /b %CODIGO%
