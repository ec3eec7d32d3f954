function make(varargin)
% MAKE  Build the ordo MEX modules from inside Octave or MATLAB, without CMake.
%
%   make                       build every function into <ordo>/build/mex
%   make ordofit ordoeval      build only these
%   make('outdir', DIR, ...)   build into DIR instead
%
% The function list and each function's sources are read from the
% CMakeLists.txt files, so this script and the CMake build stay in step.
% Results depend on the arithmetic order, so the compiler must not fuse
% multiply-adds (-ffp-contract=off) and must not use fast-math.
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
listed = regexp(fileread(fullfile(root, 'CMakeLists.txt')), 'set\(ORDO_FUNCTIONS([^)]*)\)', 'tokens', 'once');
all_names = strsplit(strtrim(listed{1}));
if isempty(names)
  names = all_names;
end
unknown = setdiff(names, all_names);
if ~isempty(unknown)
  error('make:unknownFunction', 'no function named %s', strjoin(unknown, ', '));
end
if ~exist(outdir, 'dir')
  mkdir(outdir);
end

common = fullfile(root, 'common', {'kernels.cpp', 'parallel.cpp', 'query.cpp', 'scratch.cpp', 'host_binding.cpp'});
flags = '-O3 -std=c++17 -pthread -ffp-contract=off -fno-fast-math';
in_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
for i = 1:numel(names)
  name = names{i};
  folder = fullfile(root, name);
  core = regexp(fileread(fullfile(folder, 'CMakeLists.txt')), 'CORE([^)]*)\)', 'tokens', 'once');
  sources = [common, fullfile(folder, strsplit(strtrim(core{1}))), {fullfile(folder, [name '_gateway.cpp'])}];
  includes = {['-I' fullfile(root, 'common')], ['-I' folder]};
  fprintf('building %s\n', name);
  if in_octave
    setenv('CXXFLAGS', flags);
    setenv('LDFLAGS', ['-pthread -Wl,--version-script=' fullfile(root, 'common', 'mex_exports.map')]);
    [status, out] = system(sprintf('mkoctfile --mex -o %s %s %s 2>&1', ...
                                   fullfile(outdir, [name '.mex']), strjoin(includes), strjoin(sources)));
    if status ~= 0
      error('make:compile', 'building %s failed:\n%s', name, out);
    end
  else
    mex('-R2017b', ['CXXFLAGS=$CXXFLAGS ' flags], includes{:}, sources{:}, '-outdir', outdir, '-output', name);
  end
  copyfile(fullfile(folder, [name '.m']), fullfile(outdir, [name '.m']));
end
% ordomin is .m code over the modules: copy it beside them.
copyfile(fullfile(root, 'ordomin', '*.m'), outdir);
fprintf('done: addpath(''%s'')\n', outdir);
end
