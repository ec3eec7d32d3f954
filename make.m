function make(varargin)
% MAKE  Build the ordo MEX modules from inside Octave or MATLAB, without CMake.
%
%   make                       build every function into <ordo>/build/mex
%   make ordofit ordoeval      build only these
%   make('outdir', DIR, ...)   build into DIR instead
%
% The functions, their sources and the compiler flags come from sources.txt,
% the list that the CMake build reads too, and the version from VERSION. Each
% module is compiled from its sources with those flags: results depend on the
% arithmetic order, so the compiler must not fuse multiply-adds
% (-ffp-contract=off) and must not use fast-math. Each help file is copied beside its module with the
% version filled in; a function written in .m code (an 'mcode' entry) is
% copied with its private/ folder. Add the output folder to the path to use
% the functions.
root = fileparts(mfilename('fullpath'));
outdir = fullfile(root, 'build', 'mex');
names = {};
k = 1;
while k <= numel(varargin)
  if strcmp(varargin{k}, 'outdir')
    outdir = varargin{k + 1};
    k = k + 2;
  else
    names{end + 1} = varargin{k}; %#ok<AGROW>
    k = k + 1;
  end
end

ordo_ver = strtrim(fileread(fullfile(root, 'VERSION')));
list = read_sources(root);
m_functions = list.mcode;
if isempty(names)
  names = [list.functions, m_functions];
end
unknown = setdiff(names, [list.functions, m_functions]);
if ~isempty(unknown)
  error('make:unknownFunction', 'no function named %s', strjoin(unknown, ', '));
end
if ~exist(outdir, 'dir')
  mkdir(outdir);
end

flags = list.flags;
in_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
% ordo_version reports the version and the flags from a header written here.
config_dir = tempname();
mkdir(config_dir);
cleanup = onCleanup(@() remove_folder(config_dir));
template = fileread(fullfile(root, 'ordo_version', 'build_config.hpp.in'));
template = strrep(template, '@ORDO_VERSION@', ordo_ver);
template = strrep(template, '@ORDO_BUILD_FLAGS@', flags);
write_text(fullfile(config_dir, 'build_config.hpp'), strrep(template, '@ORDO_BUILD_TOOL@', 'make.m'));

for i = 1:numel(names)
  name = names{i};
  folder = fullfile(root, name);
  if any(strcmp(name, m_functions))
    fprintf('copying %s\n', name);
    copy_m_files(folder, outdir, ordo_ver);
    continue;
  end
  k = find(strcmp(name, list.functions));
  folder = fullfile(root, list.folders{k});
  core = list.cores{k};
  includes = {['-I' fullfile(root, 'common')], ['-I' folder], ['-I' config_dir]};
  if ~strcmp(list.folders{k}, name)
    % It calls the other functions' cores (ordomin's model) and Eigen.
    others = find(strcmp(list.folders, list.functions));
    core = [core, list.cores{others}];
    includes = [includes, strcat('-I', fullfile(root, list.folders(others))), {'-I/usr/include/eigen3'}];
  end
  sources = [list.common, list.binding, core, {fullfile(folder, [name '_gateway.cpp'])}];
  fprintf('building %s\n', name);
  if in_octave
    % GNU ld: export mexFunction only, as the CMake build does. MATLAB's
    % mex does the same by itself.
    ldflags = '-pthread';
    if isunix() && ~ismac()
      ldflags = [ldflags ' -Wl,--version-script=' fullfile(root, 'common', 'mex_exports.map')];
    end
    setenv('CXXFLAGS', flags);
    setenv('LDFLAGS', ldflags);
    [status, out] = system(sprintf('mkoctfile --mex -o %s %s %s 2>&1', ...
                                   fullfile(outdir, [name '.mex']), strjoin(includes), strjoin(sources)));
    if status ~= 0
      error('make:compile', 'building %s failed:\n%s', name, out);
    end
  else
    % libut holds utIsInterruptPending, through which Ctrl-C stops a long call.
    mex('-R2017b', ['CXXFLAGS=$CXXFLAGS ' flags], includes{:}, sources{:}, '-lut', '-outdir', outdir, '-output', name);
  end
  copy_with_version(fullfile(folder, [name '.m']), fullfile(outdir, [name '.m']), ordo_ver);
end
fprintf('built %s into %s\n', strjoin(names, ', '), outdir);
fprintf('use them after addpath(''%s'')\n', outdir);
end

function list = read_sources(root)
% The entries of sources.txt: common and binding sources, each compiled
% function with its core sources (full paths), and the functions written in
% .m code.
list.flags = '';
list.common = {};
list.binding = {};
list.functions = {};
list.folders = {};
list.cores = {};
list.mcode = {};
lines = regexp(fileread(fullfile(root, 'sources.txt')), '\r?\n', 'split');
for i = 1:numel(lines)
  line = regexprep(lines{i}, '#.*', '');
  words = regexp(strtrim(line), '\s+', 'split');
  if isempty(words{1})
    continue;
  end
  files = fullfile(root, words{2}, words(3:end));
  if ischar(files)
    files = {files};
  end
  switch words{1}
    case 'flags'
      list.flags = strjoin(words(2:end), ' ');
    case 'common'
      list.common = [list.common, files];
    case 'binding'
      list.binding = [list.binding, files];
    case 'mex'
      list.functions{end + 1} = words{2};
      list.folders{end + 1} = words{2};
      list.cores{end + 1} = files;
    case 'mex-in'
      % A function in another function's folder, built over every core.
      list.functions{end + 1} = words{3};
      list.folders{end + 1} = words{2};
      list.cores{end + 1} = files(2:end);
    case 'mcode'
      list.mcode{end + 1} = words{2};
    case {'python', 'headers'}
      % The Python module: built by CMake or pip, not here; headers are found
      % by the compiler.
    otherwise
      error('make:sources', 'sources.txt: unknown kind ''%s'' in the line ''%s''', words{1}, lines{i});
  end
end
end

function copy_m_files(folder, outdir, ordo_ver)
files = dir(fullfile(folder, '*.m'));
for i = 1:numel(files)
  copy_with_version(fullfile(folder, files(i).name), fullfile(outdir, files(i).name), ordo_ver);
end
helpers = dir(fullfile(folder, 'private', '*.m'));
if ~isempty(helpers) && ~exist(fullfile(outdir, 'private'), 'dir')
  mkdir(fullfile(outdir, 'private'));
end
for i = 1:numel(helpers)
  copy_with_version(fullfile(folder, 'private', helpers(i).name), fullfile(outdir, 'private', helpers(i).name), ordo_ver);
end
end

function copy_with_version(source, target, ordo_ver)
write_text(target, strrep(fileread(source), '@ORDO_VERSION@', ordo_ver));
end

function remove_folder(folder)
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false, 'local');
end
rmdir(folder, 's');
end

function write_text(file, text)
fid = fopen(file, 'w');
if fid < 0
  error('make:write', 'cannot write %s', file);
end
fwrite(fid, text);
fclose(fid);
end
